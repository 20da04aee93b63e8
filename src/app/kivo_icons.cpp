// kivo-icons: draws the program's icons from the main menu's picture, for installing: PNG at
// 48, 128 and 256 pixels and the scalable SVG, into the folder given. A tool of the build.
#include "base/file_output.h"
#include "graph/image_files.h"
#include "graph/kivo_picture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivo-icons FOLDER\n");
        return 64;
    }
    const std::string folder = argv[1];
    std::vector<std::pair<std::string, std::string>> files;
    for (const int side : {48, 128, 256}) {
        const std::string name = folder + "/kivo-" + std::to_string(side) + ".png";
        std::string bytes;
        const kivo::SaveResult r = kivo::EncodeGraphImage(kivo::KivoPicture(side), name, &bytes);
        if (r.status != kivo::SaveResult::Saved) {
            std::fprintf(stderr, "kivo-icons: %s: %s\n", name.c_str(), r.message.c_str());
            return 74;
        }
        files.emplace_back(name, std::move(bytes));
    }
    files.emplace_back(folder + "/kivo.svg", kivo::KivoPictureSvg(256));
    std::vector<std::pair<std::string, std::string_view>> views(files.begin(), files.end());
    if (const kivo::FileError e = kivo::WriteFiles(views)) {
        std::fprintf(stderr, "kivo-icons: %s\n", e.Text().c_str());
        return 74;
    }
    return 0;
}
