// libFuzzer target for problem files: each input is the text of a file, opened as the graph
// window and the batch commands open one (the TOML reader, then every value through the
// corrections of its dialog) over a fresh problem of each mode. Whatever the text, opening
// it must end with the problem opened or refused; a message never holds a raw control
// character; and a problem that opened is saved to a text that opens to itself, saved again
// to the same text.

#include "base/problem_state.h"
#include "common/fresh_problem.h"
#include "problem/problem_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kivo;
using test::freshProblem;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s:\n%s\n", what, detail.c_str());
    std::abort();
}

/// True when the text holds a control character a terminal would obey.
bool rawControl(std::string_view t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(t[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char choice : {'1', '4'}) {
        auto s = freshProblem(choice);
        const ProblemFileOutcome outcome = OpenProblemText(*s, text, "f.kivo", 1920, 1080);
        if (outcome.opened == !outcome.error.empty())
            fail("opened and refused at once, or neither", outcome.error);
        if (rawControl(outcome.error)) fail("a raw control character in", outcome.error);
        for (const std::string& remark : outcome.remarks)
            if (rawControl(remark)) fail("a raw control character in", remark);
        if (!outcome.opened) continue;

        const std::string saved = ProblemFileText(*s);
        auto reopened = freshProblem(choice == '1' ? '2' : '1');
        const ProblemFileOutcome again =
            OpenProblemText(*reopened, saved, "saved.kivo", 1920, 1080);
        if (!again.opened) fail("a saved problem does not open", again.error + "\n" + saved);
        if (!again.remarks.empty()) fail("a saved problem opens with remarks", again.remarks[0]);
        if (ProblemFileText(*reopened) != saved)
            fail("a saved problem saves to another text",
                 saved + "\n---\n" + ProblemFileText(*reopened));
    }
    return 0;
}
