// The verbs for binding text: each opens a path through the one guard and answers in one shape.
#include <vesk/input/loading.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "actions/format/file_guard.h"
#include "actions/format/reported_load.h"

namespace vesk {
namespace input {
namespace {

// Runs `read(stream, report)` on the source's stream, or on its file once the guard let it open.
template <typename Read>
LoadResult fromSource(const BindingSource& source, Read&& read) {
    LoadReport report;
    if (!source.isPath()) {
        read(*source.getStream(), report);
        return detail::finishedLoad(std::move(report), source.getName());
    }
    std::ifstream in;
    if (detail::openReported(source.getName(), in, report)) read(in, report);
    return detail::finishedLoad(std::move(report), source.getName());
}

}  // namespace

BindingSource::BindingSource(const std::string& path) : m_name(path) {}

BindingSource::BindingSource(const char* path) : m_name(path) {}

BindingSource::BindingSource(std::istream& in, std::string name) : m_name(std::move(name)), m_stream(&in) {}

LoadResult addBindings(ActionMap& map, const BindingSource& source, const BindingDevices& devices,
                       const BindingMade& made) {
    return fromSource(
        source, [&](std::istream& in, LoadReport& report) { detail::addReported(map, in, devices, report, made); });
}

LoadResult replaceBindings(ActionMap& map, const BindingSource& source, const BindingDevices& devices) {
    return fromSource(source,
                      [&](std::istream& in, LoadReport& report) { detail::replaceReported(map, in, devices, report); });
}

LoadResult explainBindings(const BindingSource& source, const BindingDevices& devices, const LineExplained& onLine) {
    return fromSource(source, [&](std::istream& in, LoadReport& report) {
        detail::readReported(
            in, devices, report,
            [](const BindingLineExplanation&, std::vector<SharedPtr<ActionCondition>>&) { return false; }, onLine);
    });
}

LoadResult explainBindings(const BindingSource& source, const LineExplained& onLine) {
    return fromSource(source,
                      [&](std::istream& in, LoadReport& report) { detail::explainReported(in, report, onLine); });
}

}  // namespace input
}  // namespace vesk
