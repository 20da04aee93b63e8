// kivo-render: the batch commands that draw (render, sweep), which `kivo` hands over to it. It
// links the graph layer and QtGui only, so that a picture is drawn without loading the widget
// stack of the desktop program.
#include "base/file_output.h"
#include "base/memory_pages.h"
#include "cli/batch_commands.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    // The pictures are megabytes each, made and dropped many times over: kept in the heap, in
    // large pages, rather than mapped and unmapped one by one, their pages are mapped once and
    // reused (on a virtual machine each page mapped anew can cost more than drawing on it).
    kivo::UseLargePagesForHeap(256u << 20);
    // An interrupted command leaves no half-written temporary file behind.
    kivo::RemoveTemporariesOnSignals();
    if (argc >= 2) {
        const std::string_view command = argv[1];
        if (command == "render") return kivo::RenderCommand(argc - 2, argv + 2);
        if (command == "sweep") return kivo::SweepCommand(argc - 2, argv + 2);
    }
    std::fputs(kivo::kProgramUsage, stderr);
    return kivo::kExitUsage;
}
