// The scale plot: three polylines on a log-N axis, as plain SVG.
#include "scale_plot.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace bench {
namespace {

// Draws up to three curves of nanoseconds per binding over N from the collected medians. A first
// pass over the medians finds the largest value, which fixes the vertical scale; the grid, the
// curves and the legend are then built as text in memory, and the file is opened only at the end.
// Sizes that did not run are NaN and are left out in both passes.
struct Series {
    const char* name;
    const char* label;
    const char* colour;
};

// Each name ends in a slash so that appending N gives the full case name, such as
// "Update_Quiet/256".
const Series kSeries[] = {{"Update_Quiet/", "ActionMap::update", "#c0392b"},
                          {"Floor_MinimalConditions/", "floor a2: minimal virtual conditions", "#2471a3"},
                          {"Floor_KeyLoop/", "floor a: isKeyDown and compare", "#7d8c8d"}};

constexpr double kWidth = 640, kHeight = 400, kLeft = 60, kRight = 20, kTop = 30, kBottom = 50;
constexpr int kFirstPower = 4, kLastPower = 16;  // N from 16 to 65536

// Equal steps of the power are equal distances, which makes the axis logarithmic in N. Power 10 (N
// = 1024) lies halfway: 60 + 560 * 6 / 12 = 340.
double xOf(int power) {
    return kLeft + (kWidth - kLeft - kRight) * (power - kFirstPower) / double(kLastPower - kFirstPower);
}

}  // namespace

bool writeScalePlot(const std::string& path, const Results& results) {
    double top = 0;
    for (const Series& s : kSeries) {
        // Steps of two powers make N grow fourfold, from 16 to 65536: seven points per curve.
        for (int p = kFirstPower; p <= kLastPower; p += 2) {
            const double v = results.ns(s.name + std::to_string(1L << p)) / double(1L << p);
            if (!std::isnan(v)) top = std::max(top, v);
        }
    }
    // With no measured value there is no scale, and `yOf` would divide by zero. Returning here
    // also leaves a file already at `path` untouched.
    if (top <= 0) return false;
    // A tenth of headroom, rounded up to a whole nanosecond: 4.2 becomes 4.62 and then 5.
    top = std::ceil(top * 1.1);
    // SVG's y grows downwards, hence the 1 - v / top: 0 lands on 350, the bottom of the plot, and
    // `top` on 30.
    auto yOf = [&](double v) { return kTop + (kHeight - kTop - kBottom) * (1.0 - v / top); };

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << kLeft << "\" y=\"18\">ns per binding, nothing held (medians)</text>\n";
    for (int p = kFirstPower; p <= kLastPower; p += 2) {
        svg << "<line x1=\"" << xOf(p) << "\" y1=\"" << kTop << "\" x2=\"" << xOf(p) << "\" y2=\"" << kHeight - kBottom
            << "\" stroke=\"#ddd\"/>\n<text x=\"" << xOf(p) << "\" y=\"" << kHeight - kBottom + 16
            << "\" text-anchor=\"middle\">" << (1L << p) << "</text>\n";
    }
    // Five lines at quarters of the scale; with a top of 5 they are labelled 0, 1.25, 2.5, 3.75
    // and 5.
    for (int i = 0; i <= 4; ++i) {
        const double v = top * i / 4.0;
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << yOf(v) << "\" x2=\"" << kWidth - kRight << "\" y2=\"" << yOf(v)
            << "\" stroke=\"#ddd\"/>\n<text x=\"" << kLeft - 6 << "\" y=\"" << yOf(v) + 4 << "\" text-anchor=\"end\">"
            << v << "</text>\n";
    }
    svg << "<text x=\"" << (kLeft + kWidth - kRight) / 2 << "\" y=\"" << kHeight - 12
        << "\" text-anchor=\"middle\">bindings (N)</text>\n";
    int legend = 0;
    for (const Series& s : kSeries) {
        svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << s.colour << "\" points=\"";
        for (int p = kFirstPower; p <= kLastPower; p += 2) {
            const double v = results.ns(s.name + std::to_string(1L << p)) / double(1L << p);
            // A skipped size leaves no gap: the polyline joins its neighbours directly.
            if (!std::isnan(v)) svg << xOf(p) << ',' << yOf(v) << ' ';
        }
        // Legend rows lie 16 apart, at y = 44, 60 and 76.
        const double y = kTop + 14 + 16 * legend++;
        svg << "\"/>\n<line x1=\"" << kLeft + 10 << "\" y1=\"" << y - 4 << "\" x2=\"" << kLeft + 30 << "\" y2=\""
            << y - 4 << "\" stroke-width=\"2\" stroke=\"" << s.colour << "\"/>\n<text x=\"" << kLeft + 36 << "\" y=\""
            << y << "\">" << s.label << "</text>\n";
    }
    svg << "</svg>\n";
    std::ofstream out(path);
    out << svg.str();
    // A file that could not be opened leaves the stream failed, which turns into false here.
    return static_cast<bool>(out);
}

}  // namespace bench
