#include "app/batch_commands.h"

#include <cstdio>

namespace kivo {

void StderrSink::ShowMessage(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
}

} // namespace kivo
