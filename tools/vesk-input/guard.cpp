// The tool's last line of defence: whatever ends a command badly ends it with status 2 and a word.
#include <exception>
#include <new>
#include <ostream>

#include "commands.h"

namespace vesk_tool {

int runGuarded(const std::function<int()>& command, std::ostream& out, std::ostream& err) {
    int code = kUsageOrIoError;
    try {
        code = command();
    } catch (const std::bad_alloc&) {
        err << "vesk-input: out of memory\n";
        return kUsageOrIoError;
    } catch (const std::exception& e) {
        err << "vesk-input: " << e.what() << '\n';
        return kUsageOrIoError;
    } catch (...) {
        err << "vesk-input: an unexpected error ended the command\n";
        return kUsageOrIoError;
    }
    // A full disk shows only when the last of the output is flushed: success would be a lie.
    if (!out.flush()) {
        err << "vesk-input: cannot write the output\n";
        return kUsageOrIoError;
    }
    return code;
}

}  // namespace vesk_tool
