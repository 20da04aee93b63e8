#include "graph/qt_color.h"
