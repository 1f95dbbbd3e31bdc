#include "engine/svg_scan.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cctype>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/file_read.hpp"

namespace vel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxNumber = 1e7;        // any coordinate, length or transform argument in the file
constexpr double kMaxPixel = 16777216.0;  // 2^24: past this a float coordinate steps by whole pixels
constexpr int kSubsamples = 5;            // the rasteriser's rows per pixel
constexpr std::size_t kMaxAttributes = 127;
constexpr std::size_t kAttributeStack = 128;
constexpr std::size_t kStyleValue = 511;  // longer style values are cut

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

std::string countText(double n) {
    char buf[48];
    if (n < 1e12)
        std::snprintf(buf, sizeof buf, "%.0f", n);
    else
        std::snprintf(buf, sizeof buf, "%.3g", n);
    return buf;
}

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // A point goes through `in` first, then this.
    Affine after(const Affine& in) const {
        return {a * in.a + c * in.b, b * in.a + d * in.b, a * in.c + c * in.d,
                b * in.c + d * in.d, a * in.e + c * in.f + e, b * in.e + d * in.f + f};
    }
    double x(double px, double py) const { return a * px + c * py + e; }
    double y(double px, double py) const { return b * px + d * py + f; }
    // How the rasteriser scales stroke widths and dashes.
    double averageScale() const { return (std::sqrt(a * a + c * c) + std::sqrt(b * b + d * d)) * 0.5; }
    // At least the largest stretch of any direction.
    double stretch() const { return std::sqrt(a * a + b * b + c * c + d * d); }
};

struct Attr {
    std::string_view name, value;
};

// Splits `text` into tags the way the rasteriser's reader does: a tag runs from '<' to the next
// '>' (quotes or not), "<?" and "<!" tags are skipped, a name runs to the first space, and an
// attribute's value is whatever lies between the next pair of like quotes. `tag` returns false
// to stop.
template <class Tag>
void forEachTag(std::string_view text, Tag&& tag) {
    std::vector<Attr> attrs;
    bool inTag = false;
    std::size_t mark = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!inTag) {
            if (text[i] == '<') {
                inTag = true;
                mark = i + 1;
            }
            continue;
        }
        if (text[i] != '>') continue;
        inTag = false;
        const std::string_view t = text.substr(mark, i - mark);
        std::size_t s = 0;
        while (s < t.size() && space(t[s])) ++s;
        bool end = false;
        if (s < t.size() && t[s] == '/') {
            ++s;
            end = true;
        }
        const bool start = !end;
        if (s >= t.size() || t[s] == '?' || t[s] == '!') continue;
        const std::size_t nameAt = s;
        while (s < t.size() && !space(t[s])) ++s;
        const std::string_view name = t.substr(nameAt, s - nameAt);
        if (s < t.size()) ++s;
        attrs.clear();
        while (!end && s < t.size() && attrs.size() < kMaxAttributes) {
            while (s < t.size() && space(t[s])) ++s;
            if (s >= t.size()) break;
            if (t[s] == '/') {
                end = true;
                break;
            }
            const std::size_t an = s;
            while (s < t.size() && !space(t[s]) && t[s] != '=') ++s;
            const std::string_view attrName = t.substr(an, s - an);
            if (s < t.size()) ++s;
            while (s < t.size() && t[s] != '"' && t[s] != '\'') ++s;
            if (s >= t.size()) break;
            const char quote = t[s++];
            const std::size_t vs = s;
            while (s < t.size() && t[s] != quote) ++s;
            attrs.push_back({attrName, t.substr(vs, s - vs)});
            if (s < t.size()) ++s;
        }
        if (!tag(name, attrs, start, end)) return;
    }
}

// A number as the rasteriser's reader takes it: sign, digits, fraction, and an exponent unless
// the "e" starts "em" or "ex". Returns where it ends; `digits` tells whether it held one.
std::size_t readNumber(std::string_view s, std::size_t i, double& v, bool& digits) {
    const std::size_t from = i;
    digits = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    while (i < s.size() && digit(s[i])) ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) ++i, digits = true;
    }
    const std::size_t mantissaEnd = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E') && !(i + 1 < s.size() && (s[i + 1] == 'm' || s[i + 1] == 'x'))) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        while (i < s.size() && digit(s[i])) ++i;
    }
    v = 0.0;
    if (!digits) return i;
    std::size_t at = from;
    const bool negative = s[at] == '-';
    if (s[at] == '-' || s[at] == '+') ++at;
    // from_chars wants digits before an exponent's sign; "5e" or "5e+" are read as 5.
    const char* first = s.data() + at;
    const char* last = s.data() + i;
    auto [p, ec] = std::from_chars(first, last, v);
    if (ec == std::errc::result_out_of_range) {
        const std::string_view token(first, static_cast<std::size_t>(last - first));
        const std::size_t e = token.find_first_of("eE");
        v = e != std::string_view::npos && e + 1 < token.size() && token[e + 1] == '-' ? 0.0 : HUGE_VAL;
    } else if (ec != std::errc() || p < s.data() + mantissaEnd) {
        std::from_chars(first, s.data() + mantissaEnd, v);
    }
    if (negative) v = -v;
    return i;
}

struct Coord {
    double value = 0;
    char unit = 0;   // 0 (user units, px), 't' pt, 'c' pc, 'm' mm, 'C' cm, 'i' in, '%', 'e' em, 'x' ex
};

Coord readCoord(std::string_view s) {
    Coord c;
    bool digits = false;
    const std::size_t i = readNumber(s, 0, c.value, digits);
    const std::string_view u = s.substr(i);
    auto is = [&](const char* two) { return u.size() >= 2 && u[0] == two[0] && u[1] == two[1]; };
    if (is("pt")) c.unit = 't';
    else if (is("pc")) c.unit = 'c';
    else if (is("mm")) c.unit = 'm';
    else if (is("cm")) c.unit = 'C';
    else if (is("in")) c.unit = 'i';
    else if (!u.empty() && u[0] == '%') c.unit = '%';
    else if (is("em")) c.unit = 'e';
    else if (is("ex")) c.unit = 'x';
    return c;
}

struct Style {
    Affine m;
    bool fill = true, fillUrl = false;
    bool stroke = false, strokeUrl = false;
    double strokeWidth = 1.0;
    double fontSize = 0.0;
    std::array<double, 8> dash{};
    int dashCount = 0;
};

// Sums what one shape costs, in pixels of the output.
struct Pen {
    const Affine* m = nullptr;
    double s = 1.0;       // output pixels per unit after `m`
    double canvasH = 1.0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    double lx = 0, ly = 0;     // the last point, in output pixels
    double length = 0;         // of the control polygon: at least the outline's length
    double rows = 0;           // the edges' heights, each at most the canvas
    double edges = 0;          // after flattening
    double maxAbs = 0;
    std::size_t segments = 0;

    void point(double px, double py) {
        if (!any) {
            minX = maxX = px;
            minY = maxY = py;
            any = true;
        } else {
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
        }
        if (!std::isfinite(px) || !std::isfinite(py)) maxAbs = HUGE_VAL;   // transforms that overflow
        maxAbs = std::max({maxAbs, std::abs(px), std::abs(py)});
    }
    void to(double x, double y, double& px, double& py) const {
        px = m->x(x, y) * s;
        py = m->y(x, y) * s;
    }
    void move(double x, double y) {
        to(x, y, lx, ly);
        point(lx, ly);
    }
    double leg(double x, double y) {
        double px, py;
        to(x, y, px, py);
        const double len = std::hypot(px - lx, py - ly);
        length += len;
        rows += std::min(std::abs(py - ly), canvasH);
        point(px, py);
        lx = px, ly = py;
        return len;
    }
    void line(double x, double y) {
        leg(x, y);
        edges += 1;
        ++segments;
    }
    void cubic(double x1, double y1, double x2, double y2, double x, double y) {
        const double len = leg(x1, y1) + leg(x2, y2) + leg(x, y);
        // Subdivided until flat, ten times at most.
        const double pieces = std::min(1024.0, std::exp2(std::ceil(std::log2(1.0 + std::sqrt(len)))));
        edges += std::isfinite(pieces) ? pieces : 1024.0;
        ++segments;
    }
    // An elliptical arc, bounded: radii grown as the rasteriser grows them when too small,
    // the whole ellipse's length, and a box around the start that holds it and its handles.
    void arc(double x1, double y1, double rx, double ry, double rotDeg, double x2, double y2) {
        const double dx = x1 - x2, dy = y1 - y2;
        if (std::hypot(dx, dy) < 1e-6 || rx < 1e-6 || ry < 1e-6) {
            line(x2, y2);
            return;
        }
        const double rot = rotDeg / 180.0 * kPi;
        const double x1p = std::cos(rot) * dx / 2 + std::sin(rot) * dy / 2;
        const double y1p = -std::sin(rot) * dx / 2 + std::cos(rot) * dy / 2;
        const double grow = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
        if (grow > 1) {
            rx *= std::sqrt(grow);
            ry *= std::sqrt(grow);
        }
        const double r = std::max(rx, ry);
        for (double cx : {x1 - 3 * r, x1 + 3 * r})
            for (double cy : {y1 - 3 * r, y1 + 3 * r}) {
                double px, py;
                to(cx, cy, px, py);
                point(px, py);
            }
        const double len = 2 * kPi * r * m->stretch() * s;
        length += len;
        rows += std::min(len, 5 * canvasH);
        edges += 5 * std::min(1024.0, std::exp2(std::ceil(std::log2(1.0 + std::sqrt(len / 4)))));
        segments += 5;
        to(x2, y2, lx, ly);
        point(lx, ly);
    }
};

// Segments of a round join or cap of radius `r` pixels.
double roundDivs(double r) {
    const double tol = 0.25;
    if (!(r > 0)) return 2;
    const double da = std::acos(r / (r + tol)) * 2.0;
    return std::max(2.0, std::ceil(kPi / da));
}

class Scanner {
public:
    Scanner(int outW, int outH, SvgFacts& facts, std::string& why) : outW_(outW), outH_(outH), facts_(facts), why_(why) {}

    bool run(std::string_view text) {
        styles_.emplace_back();
        if (!viewport(text)) return false;
        forEachTag(text, [&](std::string_view name, const std::vector<Attr>& attrs, bool start, bool end) {
            return tag(name, attrs, start, end);
        });
        if (!why_.empty()) return false;
        if (!references()) return false;
        if (tooMany_) return refuse("the SVG has more than " + std::to_string(kSvgMaxElements) + " elements");
        facts_.cost += static_cast<double>(urlUses_) * static_cast<double>(gradients_) *
                       std::min(facts_.referenceDepth + 1, 34) * 2.0;
        if (facts_.cost > kSvgMaxCost) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "the SVG would take too long to draw at %dx%d (an estimated %.0f times the most allowed)",
                          outW_, outH_, std::ceil(facts_.cost / kSvgMaxCost));
            return refuse(buf);
        }
        return true;
    }

private:
    bool refuse(std::string reason) {
        if (why_.empty()) why_ = std::move(reason);
        return false;
    }

    bool checked(double v) {
        if (std::isfinite(v) && std::abs(v) <= kMaxNumber) return true;
        char buf[96];
        std::snprintf(buf, sizeof buf, "the SVG has a number out of range (%g; at most %g either way)", v, kMaxNumber);
        return refuse(buf);
    }

    double toPx(Coord c, double orig, double length) {
        if (!checked(c.value)) return 0.0;
        const double dpi = 96.0;
        switch (c.unit) {
            case 't': return c.value / 72.0 * dpi;
            case 'c': return c.value / 6.0 * dpi;
            case 'm': return c.value / 25.4 * dpi;
            case 'C': return c.value / 2.54 * dpi;
            case 'i': return c.value * dpi;
            case 'e': return c.value * styles_.back().fontSize;
            case 'x': return c.value * styles_.back().fontSize * 0.52;
            case '%': return orig + c.value / 100.0 * length;
            default: return c.value;
        }
    }
    double coord(std::string_view v, double orig, double length) { return toPx(readCoord(v), orig, length); }
    double diagonal() const { return std::sqrt(viewW_ * viewW_ + viewH_ * viewH_) / std::sqrt(2.0); }

    // The picture's size and view box, from the first <svg> tag, and so the scale of the output.
    bool viewport(std::string_view text) {
        bool found = false;
        double width = 0, height = 0;
        bool defs = false;   // an <svg> in <defs> is skipped there, like everything but gradients
        forEachTag(text, [&](std::string_view name, const std::vector<Attr>& attrs, bool start, bool end) {
            if (name == "defs") {
                if (start) defs = true;
                if (end) defs = false;
            }
            if (!start || defs || name != "svg") return true;
            found = true;
            // A view box that ends early ends the tag's reading there, as in the rasteriser.
            for (const Attr& a : attrs) {
                if (a.name == "width") {
                    width = coord(a.value, 0, 0);
                } else if (a.name == "height") {
                    height = coord(a.value, 0, 0);
                } else if (a.name == "viewBox") {
                    double* v[4] = {&viewX_, &viewY_, &viewW_, &viewH_};
                    std::size_t i = 0;
                    for (int k = 0; k < 4; ++k) {
                        bool digits = false;
                        i = readNumber(a.value, i, *v[k], digits);
                        if (!checked(*v[k])) return false;
                        if (k == 3) break;
                        while (i < a.value.size() && (space(a.value[i]) || a.value[i] == '%' || a.value[i] == ',')) ++i;
                        if (i >= a.value.size()) return false;
                    }
                }
            }
            return false;
        });
        if (!why_.empty()) return false;
        if (!found) return refuse("the SVG has no <svg> element");
        double vw = viewW_ != 0 ? viewW_ : width, vh = viewH_ != 0 ? viewH_ : height;
        if (width == 0) width = vw;
        if (height == 0) height = vh;
        // The rasteriser holds them in floats: 1e-50 is no size.
        if (!(static_cast<float>(width) > 0) || !(static_cast<float>(height) > 0))
            return refuse("the SVG has no width and height");
        const double sx = vw > 0 ? width / vw : 0, sy = vh > 0 ? height / vh : 0;
        const double k = std::min(outW_ / width, outH_ / height);
        canvasW_ = std::max(1.0, std::ceil(width * k));
        canvasH_ = std::max(1.0, std::ceil(height * k));
        scale_ = std::max(sx, sy) * k;
        offset_ = (std::abs(viewX_) + std::abs(viewY_)) * scale_ + canvasW_ + canvasH_;
        facts_.cost = canvasW_ * canvasH_ * 6;   // clearing the picture and the pass over its alpha
        return true;
    }

    bool tag(std::string_view name, const std::vector<Attr>& attrs, bool start, bool end) {
        if (start && ++facts_.elements > kSvgMaxElements) {
            // Past the cap only references are noted: a chain of them says more than the count.
            note(name, attrs);
            tooMany_ = true;
            return true;
        }
        if (start) {
            if (!end) {
                ++open_;
                facts_.depth = std::max(facts_.depth, open_);
                if (open_ > kSvgMaxDepth)
                    return refuse("the SVG nests elements more than " + std::to_string(kSvgMaxDepth) + " deep");
            }
            note(name, attrs);
            startElement(name, attrs);
            // A gradient is painted from its stops, or from those of the one it refers to; the
            // rasteriser reads past the end of a gradient that has none.
            if (name == "linearGradient" || name == "radialGradient") {
                bool href = false;
                for (const Attr& a : attrs) href = href || a.name == "xlink:href" || a.name == "href";
                gradientStops_ = href ? 1 : 0;
                inGradient_ = !end;
                if (end && !href) return refuse("the SVG has a gradient without stops");
            } else if (name == "stop" && inGradient_) {
                ++gradientStops_;
            }
        } else if (open_ > 0) {
            --open_;
        }
        if (end) {
            if (name == "g" && styles_.size() > 1) styles_.pop_back();
            if (name == "defs") inDefs_ = false;
            if ((name == "linearGradient" || name == "radialGradient") && inGradient_) {
                inGradient_ = false;
                if (gradientStops_ == 0) return refuse("the SVG has a gradient without stops");
            }
        }
        return why_.empty();
    }

    // Ids and references, for the chains measured at the end.
    void note(std::string_view name, const std::vector<Attr>& attrs) {
        std::string_view id, href;
        for (const Attr& a : attrs) {
            if (a.name == "id") id = a.value;
            else if (a.name == "xlink:href" || a.name == "href") href = a.value;
        }
        if (id.empty() && href.empty()) return;
        if (!href.empty() && href.front() == '#') href.remove_prefix(1);
        const bool gradient = name == "linearGradient" || name == "radialGradient";
        if (id.empty()) {
            starts_.push_back({href, gradient});
        } else {
            auto [it, fresh] = ids_.try_emplace(id, nodes_.size());
            if (fresh) nodes_.push_back({href, gradient});
            else nodes_[it->second] = {href, gradient};   // the last one wins, as in the rasteriser
        }
    }

    void startElement(std::string_view name, const std::vector<Attr>& attrs) {
        const bool gradient = name == "linearGradient" || name == "radialGradient";
        if (gradient) ++gradients_;
        if (inDefs_) {
            // Only gradients and their stops are read there; their other attributes land on
            // whatever style is current.
            if (gradient || name == "stop") styleAttrs(styles_.back(), attrs, true);
            return;
        }
        if (name == "g") {
            if (styles_.size() < kAttributeStack) styles_.push_back(styles_.back());
            styleAttrs(styles_.back(), attrs, false);
        } else if (name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
                   name == "polyline" || name == "polygon") {
            Style st = styles_.back();
            styleAttrs(st, attrs, false);
            if (!why_.empty()) return;
            Pen pen;
            pen.m = &st.m;
            pen.s = scale_;
            pen.canvasH = canvasH_;
            shape(name, attrs, pen);
            if (why_.empty()) account(st, pen);
        } else if (gradient || name == "stop") {
            styleAttrs(styles_.back(), attrs, true);
        } else if (name == "defs") {
            inDefs_ = true;
        } else if (name == "svg") {
            if (seenSvg_) {
                refuse("the SVG has an <svg> element inside another");
                return;
            }
            seenSvg_ = true;
            styleAttrs(styles_.back(), attrs, false);
        }
    }

    void styleAttrs(Style& st, const std::vector<Attr>& attrs, bool skipId) {
        for (const Attr& a : attrs) {
            if (skipId && a.name == "id") continue;
            styleAttr(st, a.name, a.value, 0);
        }
    }

    void styleAttr(Style& st, std::string_view name, std::string_view value, int depth) {
        if (name == "style") {
            if (depth < 128) styleList(st, value, depth + 1);
        } else if (name == "fill") {
            st.fill = value != "none";
            st.fillUrl = value.substr(0, 4) == "url(";
        } else if (name == "stroke") {
            st.stroke = value != "none";
            st.strokeUrl = value.substr(0, 4) == "url(";
        } else if (name == "stroke-width") {
            st.strokeWidth = coord(value, 0, diagonal());
        } else if (name == "stroke-dasharray") {
            dashArray(st, value);
        } else if (name == "font-size") {
            st.fontSize = coord(value, 0, diagonal());
        } else if (name == "transform") {
            st.m = st.m.after(transform(value));
        }
    }

    // "name: value; name: value", each value cut as the rasteriser cuts it.
    void styleList(Style& st, std::string_view s, int depth) {
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && space(s[i])) ++i;
            const std::size_t start = i;
            while (i < s.size() && s[i] != ';') ++i;
            std::size_t end = i;
            while (end > start && space(s[end - 1])) --end;
            const std::string_view item = s.substr(start, end - start);
            std::size_t colon = 0;
            while (colon < item.size() && item[colon] != ':') ++colon;
            std::size_t nameEnd = colon;
            while (nameEnd > 0 && space(item[nameEnd - 1])) --nameEnd;
            std::size_t v = colon;
            while (v < item.size() && (item[v] == ':' || space(item[v]))) ++v;
            const std::string_view name = item.substr(0, std::min(nameEnd, kStyleValue));
            const std::string_view value = item.substr(v, std::min(item.size() - v, kStyleValue));
            styleAttr(st, name, value, depth);
            if (i < s.size()) ++i;
        }
    }

    void dashArray(Style& st, std::string_view s) {
        st.dashCount = 0;
        if (!s.empty() && s[0] == 'n') return;
        std::size_t i = 0;
        double sum = 0;
        while (i < s.size()) {
            while (i < s.size() && (space(s[i]) || s[i] == ',')) ++i;
            const std::size_t start = i;
            while (i < s.size() && !space(s[i]) && s[i] != ',') ++i;
            if (i == start) break;
            if (st.dashCount < 8) {
                st.dash[st.dashCount] = std::abs(coord(s.substr(start, i - start), 0, diagonal()));
                sum += st.dash[st.dashCount++];
            }
        }
        if (sum <= 1e-6) st.dashCount = 0;
    }

    // A transform list: matrix, translate, scale, rotate, skewX, skewY, the first applied last.
    Affine transform(std::string_view s) {
        Affine acc, t{0, 0, 0, 0, 0, 0};
        std::size_t i = 0;
        while (i < s.size()) {
            const std::string_view rest = s.substr(i);
            auto is = [&](std::string_view w) { return rest.substr(0, w.size()) == w; };
            int maxArgs = 0;
            char kind = 0;
            if (is("matrix")) kind = 'm', maxArgs = 6;
            else if (is("translate")) kind = 't', maxArgs = 2;
            else if (is("scale")) kind = 's', maxArgs = 2;
            else if (is("rotate")) kind = 'r', maxArgs = 3;
            else if (is("skewX")) kind = 'x', maxArgs = 1;
            else if (is("skewY")) kind = 'y', maxArgs = 1;
            if (!kind) {
                ++i;
                continue;
            }
            double args[6] = {0, 0, 0, 0, 0, 0};
            int na = 0;
            const std::size_t open = rest.find('(');
            const std::size_t close = open == std::string_view::npos ? open : rest.find(')', open);
            std::size_t len = 0;
            if (close != std::string_view::npos) {
                len = close;
                for (std::size_t p = open; p < close;) {
                    const char ch = rest[p];
                    if (ch == '-' || ch == '+' || ch == '.' || digit(ch)) {
                        if (na >= maxArgs) {
                            len = 0;
                            break;
                        }
                        bool digits = false;
                        p = readNumber(rest.substr(0, close), p, args[na], digits);
                        if (!checked(args[na])) return acc;
                        ++na;
                    } else {
                        ++p;
                    }
                }
            }
            if (len == 0) {
                ++i;
                continue;
            }
            const double deg = kPi / 180.0;
            switch (kind) {
                case 'm':
                    if (na == 6) t = {args[0], args[1], args[2], args[3], args[4], args[5]};
                    break;
                case 't': t = {1, 0, 0, 1, args[0], na == 1 ? 0 : args[1]}; break;
                case 's': {
                    const double sx = na == 0 ? 1 : args[0];
                    t = {sx, 0, 0, na == 1 ? sx : (na == 0 ? 1 : args[1]), 0, 0};
                    break;
                }
                case 'r': {
                    const double cs = std::cos(args[0] * deg), sn = std::sin(args[0] * deg);
                    const Affine r{cs, sn, -sn, cs, 0, 0};
                    if (na > 1) {
                        const Affine to{1, 0, 0, 1, args[1], args[2]}, back{1, 0, 0, 1, -args[1], -args[2]};
                        t = to.after(r).after(back);
                    } else {
                        t = r;
                    }
                    break;
                }
                case 'x': t = {1, 0, std::tan(args[0] * deg), 1, 0, 0}; break;
                case 'y': t = {1, std::tan(args[0] * deg), 0, 1, 0, 0}; break;
            }
            acc = acc.after(t);
            i += len;
        }
        return acc;
    }

    // The outline of one shape element, as the rasteriser builds it.
    void shape(std::string_view name, const std::vector<Attr>& attrs, Pen& pen) {
        auto get = [&](std::string_view key) -> std::string_view {
            std::string_view v;
            for (const Attr& a : attrs)
                if (a.name == key) v = a.value;
            return v;
        };
        auto has = [&](std::string_view key) {
            for (const Attr& a : attrs)
                if (a.name == key) return true;
            return false;
        };
        const double vw = viewW_, vh = viewH_;
        if (name == "path") {
            path(get("d"), pen);
        } else if (name == "rect") {
            const double x = coord(get("x"), viewX_, vw), y = coord(get("y"), viewY_, vh);
            const double w = coord(get("width"), 0, vw), h = coord(get("height"), 0, vh);
            double rx = has("rx") ? std::abs(coord(get("rx"), 0, vw)) : -1;
            double ry = has("ry") ? std::abs(coord(get("ry"), 0, vh)) : -1;
            if (rx < 0 && ry > 0) rx = ry;
            if (ry < 0 && rx > 0) ry = rx;
            rx = std::min(std::max(rx, 0.0), w / 2);
            ry = std::min(std::max(ry, 0.0), h / 2);
            if (w == 0 || h == 0) return;
            if (rx < 0.00001 || ry < 0.0001) {
                pen.move(x, y);
                pen.line(x + w, y);
                pen.line(x + w, y + h);
                pen.line(x, y + h);
                pen.line(x, y);
            } else {
                const double k = 1 - 0.5522847493;
                pen.move(x + rx, y);
                pen.line(x + w - rx, y);
                pen.cubic(x + w - rx * k, y, x + w, y + ry * k, x + w, y + ry);
                pen.line(x + w, y + h - ry);
                pen.cubic(x + w, y + h - ry * k, x + w - rx * k, y + h, x + w - rx, y + h);
                pen.line(x + rx, y + h);
                pen.cubic(x + rx * k, y + h, x, y + h - ry * k, x, y + h - ry);
                pen.line(x, y + ry);
                pen.cubic(x, y + ry * k, x + rx * k, y, x + rx, y);
                pen.line(x + rx, y);
            }
        } else if (name == "circle" || name == "ellipse") {
            const double cx = coord(get("cx"), viewX_, vw), cy = coord(get("cy"), viewY_, vh);
            double rx, ry;
            if (name == "circle") {
                rx = ry = std::abs(coord(get("r"), 0, diagonal()));
            } else {
                rx = std::abs(coord(get("rx"), 0, vw));
                ry = std::abs(coord(get("ry"), 0, vh));
            }
            if (!(rx > 0) || !(ry > 0)) return;
            const double k = 0.5522847493;
            pen.move(cx + rx, cy);
            pen.cubic(cx + rx, cy + ry * k, cx + rx * k, cy + ry, cx, cy + ry);
            pen.cubic(cx - rx * k, cy + ry, cx - rx, cy + ry * k, cx - rx, cy);
            pen.cubic(cx - rx, cy - ry * k, cx - rx * k, cy - ry, cx, cy - ry);
            pen.cubic(cx + rx * k, cy - ry, cx + rx, cy - ry * k, cx + rx, cy);
            pen.line(cx + rx, cy);
        } else if (name == "line") {
            pen.move(coord(get("x1"), viewX_, vw), coord(get("y1"), viewY_, vh));
            pen.line(coord(get("x2"), viewX_, vw), coord(get("y2"), viewY_, vh));
        } else {
            // polyline, polygon: every item of "points" is a number (a stray letter reads as 0).
            const std::string_view s = get("points");
            double args[2] = {0, 0}, fx = 0, fy = 0;
            int na = 0;
            std::size_t i = 0, n = 0;
            while (i < s.size() && why_.empty()) {
                double v = 0;
                char cmd = 0;
                if (!pathItem(s, i, v, cmd, false)) break;
                args[na++] = cmd ? 0.0 : v;
                if (na < 2) continue;
                na = 0;
                if (n++ == 0) {
                    pen.move(args[0], args[1]);
                    fx = args[0], fy = args[1];
                } else {
                    pen.line(args[0], args[1]);
                }
            }
            if (name == "polygon" && pen.segments > 0) pen.line(fx, fy);
        }
    }

    // The next item of path data: a number (`cmd` 0) or a command letter. False at the end.
    bool pathItem(std::string_view s, std::size_t& i, double& v, char& cmd, bool arcFlag) {
        while (i < s.size() && (space(s[i]) || s[i] == ',')) ++i;
        if (i >= s.size()) return false;
        cmd = 0;
        if (arcFlag && (s[i] == '0' || s[i] == '1')) {
            v = s[i++] - '0';
            return true;
        }
        const char c = s[i];
        if (c == '-' || c == '+' || c == '.' || digit(c)) {
            bool digits = false;
            const std::size_t from = i;
            i = readNumber(s, i, v, digits);
            // "-" alone is no coordinate: the rasteriser takes it for a command it does not know.
            std::size_t at = from;
            if (s[at] == '-' || s[at] == '+') ++at;
            if (!(at < s.size() && (digit(s[at]) || s[at] == '.'))) cmd = c;
            else checked(v);
            return true;
        }
        cmd = c;
        ++i;
        return true;
    }

    static int argsFor(char cmd) {
        switch (cmd) {
            case 'v': case 'V': case 'h': case 'H': return 1;
            case 'm': case 'M': case 'l': case 'L': case 't': case 'T': return 2;
            case 'q': case 'Q': case 's': case 'S': return 4;
            case 'c': case 'C': return 6;
            case 'a': case 'A': return 7;
            case 'z': case 'Z': return 0;
            default: return -1;
        }
    }

    void path(std::string_view d, Pen& pen) {
        // Path data is numbers, separators and command letters; anything else the rasteriser
        // reads past (an arc's flags over stray bytes run off the text).
        for (const char ch : d) {
            if ((ch >= '0' && ch <= '9') || (ch != '\0' && std::strchr(" \t\r\n,.+-eEMmZzLlHhVvCcSsQqTtAa", ch) != nullptr)) continue;
            why_ = "the SVG's path data holds a character that is not part of a path";
            return;
        }
        char cmd = 0;
        double args[10];
        int nargs = 0, rargs = 0;
        bool init = false;
        double cx = 0, cy = 0, cx2 = 0, cy2 = 0, fx = 0, fy = 0;
        int points = 0;   // in the current subpath's list: 0, 1 (a start) or more
        auto moveTo = [&](double x, double y) {
            if (points == 0) points = 1;
            fx = x, fy = y;
            pen.move(x, y);
        };
        auto lineTo = [&](double x, double y) {
            if (points == 0) return;
            pen.line(x, y);
            points += 3;
        };
        auto cubicTo = [&](double x1, double y1, double x2, double y2, double x, double y) {
            if (points == 0) return;
            pen.cubic(x1, y1, x2, y2, x, y);
            points += 3;
        };
        auto commit = [&](bool closed) {
            if (closed && points > 0) lineTo(fx, fy);
        };
        bool closed = false;
        std::size_t i = 0;
        while (i < d.size() && why_.empty()) {
            double v = 0;
            char item = 0;
            const bool flag = (cmd == 'A' || cmd == 'a') && (nargs == 3 || nargs == 4);
            if (!pathItem(d, i, v, item, flag)) break;
            if (cmd != 0 && item == 0) {
                if (nargs < 10) args[nargs++] = v;
                if (nargs < rargs) continue;
                const bool rel = cmd >= 'a';
                switch (cmd) {
                    case 'm': case 'M':
                        cx = rel ? cx + args[0] : args[0];
                        cy = rel ? cy + args[1] : args[1];
                        moveTo(cx, cy);
                        cmd = rel ? 'l' : 'L';
                        rargs = 2;
                        cx2 = cx, cy2 = cy;
                        init = true;
                        break;
                    case 'l': case 'L':
                        cx = rel ? cx + args[0] : args[0];
                        cy = rel ? cy + args[1] : args[1];
                        lineTo(cx, cy);
                        cx2 = cx, cy2 = cy;
                        break;
                    case 'h': case 'H':
                        cx = rel ? cx + args[0] : args[0];
                        lineTo(cx, cy);
                        cx2 = cx, cy2 = cy;
                        break;
                    case 'v': case 'V':
                        cy = rel ? cy + args[0] : args[0];
                        lineTo(cx, cy);
                        cx2 = cx, cy2 = cy;
                        break;
                    case 'c': case 'C': {
                        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
                        cubicTo(ox + args[0], oy + args[1], ox + args[2], oy + args[3], ox + args[4], oy + args[5]);
                        cx2 = ox + args[2], cy2 = oy + args[3];
                        cx = ox + args[4], cy = oy + args[5];
                        break;
                    }
                    case 's': case 'S': {
                        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
                        cubicTo(2 * cx - cx2, 2 * cy - cy2, ox + args[0], oy + args[1], ox + args[2], oy + args[3]);
                        cx2 = ox + args[0], cy2 = oy + args[1];
                        cx = ox + args[2], cy = oy + args[3];
                        break;
                    }
                    case 'q': case 'Q': case 't': case 'T': {
                        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
                        double qx, qy, x, y;
                        if (cmd == 'q' || cmd == 'Q') {
                            qx = ox + args[0], qy = oy + args[1], x = ox + args[2], y = oy + args[3];
                        } else {
                            qx = 2 * cx - cx2, qy = 2 * cy - cy2, x = ox + args[0], y = oy + args[1];
                        }
                        cubicTo(cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy), x + 2.0 / 3.0 * (qx - x),
                                y + 2.0 / 3.0 * (qy - y), x, y);
                        cx2 = qx, cy2 = qy;
                        cx = x, cy = y;
                        break;
                    }
                    case 'a': case 'A': {
                        const double x = rel ? cx + args[5] : args[5], y = rel ? cy + args[6] : args[6];
                        if (points > 0) {
                            pen.arc(cx, cy, std::abs(args[0]), std::abs(args[1]), args[2], x, y);
                            points += 3;
                        }
                        cx = x, cy = y;
                        cx2 = cx, cy2 = cy;
                        break;
                    }
                    default:
                        if (nargs >= 2) {
                            cx = args[nargs - 2], cy = args[nargs - 1];
                            cx2 = cx, cy2 = cy;
                        }
                        break;
                }
                nargs = 0;
                continue;
            }
            cmd = item ? item : '0';
            if (cmd == 'M' || cmd == 'm') {
                commit(closed);
                points = 0;
                closed = false;
                nargs = 0;
            } else if (!init) {
                cmd = 0;
            }
            if (cmd == 'Z' || cmd == 'z') {
                if (points > 0) {
                    cx = fx, cy = fy;
                    cx2 = cx, cy2 = cy;
                    commit(true);
                }
                points = 0;
                moveTo(cx, cy);
                closed = false;
                nargs = 0;
            }
            rargs = argsFor(cmd);
            if (rargs < 0) {
                cmd = 0;
                rargs = 0;
            }
        }
        commit(closed);
    }

    // What drawing one shape costs: a pass over every row of the canvas for each of its fill
    // and stroke, the pixels under its box, and the edges crossing each row, which are kept
    // sorted by swapping neighbours.
    void account(const Style& st, const Pen& pen) {
        if (pen.segments == 0) return;
        facts_.segments += pen.segments;
        if (facts_.segments > kSvgMaxSegments)
            return (void)refuse("the SVG's paths have more than " + std::to_string(kSvgMaxSegments) + " segments");
        if (pen.maxAbs + offset_ > kMaxPixel) {
            char buf[120];
            std::snprintf(buf, sizeof buf, "the SVG draws a shape too far off the picture (%.3g pixels away)", pen.maxAbs);
            return (void)refuse(buf);
        }
        const double bw = pen.maxX - pen.minX, bh = pen.maxY - pen.minY;
        if (st.fill) pass(bw, bh, pen.rows, pen.edges, st.fillUrl);
        const double avg = st.m.averageScale() * scale_;
        const double w = st.strokeWidth * avg;
        if (st.stroke && w > 0.01) {
            const double joins = roundDivs(w / 2);
            double edges = 2 * pen.edges + static_cast<double>(pen.segments) * joins;
            double rows = 2 * pen.rows + static_cast<double>(pen.segments) * std::min(w, canvasH_);
            if (st.dashCount > 0) {
                double period = 0, shortest = HUGE_VAL;
                for (int i = 0; i < st.dashCount; ++i) {
                    period += st.dash[i];
                    if (st.dash[i] > 0) shortest = std::min(shortest, st.dash[i]);
                }
                if (st.dashCount % 2) period *= 2;
                period *= avg;
                shortest *= avg;
                // The stroker steps from dash to dash in floats: a dash below a float's step
                // at the shape's coordinates never moves it on.
                if (!(shortest >= (pen.maxAbs + offset_) * std::exp2(-18.0))) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "the SVG has a dash of %.3g pixels, too short to draw at %dx%d",
                                  shortest, outW_, outH_);
                    return (void)refuse(buf);
                }
                const double dashes = pen.length / period + 1;
                facts_.dashes += dashes;
                if (!(facts_.dashes <= kSvgMaxDashes))
                    return (void)refuse("the SVG's dashes are too fine: about " + countText(facts_.dashes) +
                                        " to draw (at most " + countText(kSvgMaxDashes) + ")");
                edges += dashes * (4 + 2 * joins);
                rows += dashes * std::min(w, canvasH_);
            }
            pass(bw + 4 * w, bh + 4 * w, rows, edges, st.strokeUrl);
        }
        urlUses_ += (st.fill && st.fillUrl) + (st.stroke && st.strokeUrl);
    }

    void pass(double bw, double bh, double rows, double edges, bool gradient) {
        facts_.edges = std::max(facts_.edges, edges);
        if (!(edges <= kSvgMaxEdges))
            return (void)refuse("a shape of the SVG makes about " + countText(edges) + " edges to draw (at most " +
                                countText(kSvgMaxEdges) + ")");
        const double area = std::min(bw, canvasW_) * std::min(bh, canvasH_);
        const double active = rows / std::max(1.0, std::min(bh, canvasH_));
        facts_.cost += canvasW_ * canvasH_ / 32 + area * (gradient ? 14 : 6) +
                       kSubsamples * rows * (2 + active / 10) + 20 * edges;
    }

    // The longest chain of references, and none may loop.
    bool references() {
        std::vector<std::ptrdiff_t> target(nodes_.size(), -1);
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (auto it = ids_.find(nodes_[i].href); !nodes_[i].href.empty() && it != ids_.end())
                target[i] = static_cast<std::ptrdiff_t>(it->second);
        // depth: -2 not yet known, -1 on the walk under way.
        std::vector<int> depth(nodes_.size(), -2);
        std::vector<std::size_t> walk;
        bool allGradients = true;
        auto chain = [&](std::size_t from) -> bool {
            walk.clear();
            std::ptrdiff_t at = static_cast<std::ptrdiff_t>(from);
            while (at >= 0 && depth[at] == -2) {
                depth[at] = -1;
                walk.push_back(static_cast<std::size_t>(at));
                at = target[at];
            }
            if (at >= 0 && depth[at] == -1) {
                std::string id;
                for (const auto& [key, index] : ids_)
                    if (index == static_cast<std::size_t>(at)) id = std::string(key.substr(0, 40));
                return refuse("the SVG's references go round in a loop (through \"" + id + "\")");
            }
            int d = at >= 0 ? depth[at] : -1;
            for (auto k = walk.rbegin(); k != walk.rend(); ++k) depth[*k] = ++d;
            return true;
        };
        int deepest = 0;
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            if (depth[i] == -2 && !chain(i)) return false;
            if (depth[i] > deepest) deepest = depth[i], allGradients = nodes_[i].gradient;
        }
        for (const Node& s : starts_) {
            auto it = ids_.find(s.href);
            const int d = it == ids_.end() ? 1 : depth[it->second] + 1;
            if (d > deepest) deepest = d, allGradients = s.gradient;
        }
        facts_.referenceDepth = deepest;
        if (deepest > kSvgMaxReferenceDepth)
            return refuse(std::string("the SVG nests ") + (allGradients ? "gradient " : "") + "references " +
                          std::to_string(deepest) + " deep (at most " + std::to_string(kSvgMaxReferenceDepth) + ")");
        return true;
    }

    struct Node {
        std::string_view href;
        bool gradient = false;
    };

    const int outW_, outH_;
    SvgFacts& facts_;
    std::string& why_;
    double viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
    double canvasW_ = 1, canvasH_ = 1, scale_ = 1, offset_ = 0;
    std::vector<Style> styles_;
    bool inDefs_ = false, seenSvg_ = false, tooMany_ = false;
    bool inGradient_ = false;   // between a gradient's start and end tags, with gradientStops_ so far
    int gradientStops_ = 0;
    int open_ = 0;
    std::size_t gradients_ = 0, urlUses_ = 0;
    std::unordered_map<std::string_view, std::size_t> ids_;
    std::vector<Node> nodes_;
    std::vector<Node> starts_;
};

}  // namespace

namespace {

// Whether the text is well-formed XML as far as the rasteriser's reader goes: tags with their
// names, attributes each `name="value"` (or single quotes) apart from the next, closing tags
// matching, comments, CDATA and declarations closed. Its reader misreads anything else, at
// times past the end of its text. False with `why` naming the line.
bool wellFormed(std::string_view t, std::string& why) {
    std::vector<std::string_view> open;
    std::size_t i = 0;
    auto lineOf = [&](std::size_t at) { return 1 + static_cast<std::size_t>(std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(std::min(at, t.size())), '\n')); };
    auto bad = [&](const char* what) {
        why = "the SVG is not well-formed XML (" + std::string(what) + " on line " + std::to_string(lineOf(i)) + ")";
        return false;
    };
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.'; };
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto skipTo = [&](std::string_view end) {
        const std::size_t at = t.find(end, i);
        if (at == std::string_view::npos) return false;
        i = at + end.size();
        return true;
    };
    auto name = [&]() {
        const std::size_t start = i;
        if (i >= t.size() || !(std::isalpha(static_cast<unsigned char>(t[i])) || t[i] == '_' || t[i] == ':')) return std::string_view();
        while (i < t.size() && nameChar(t[i])) ++i;
        return t.substr(start, i - start);
    };
    while (i < t.size()) {
        if (t[i] != '<') {
            if (t[i] == '>') return bad("a stray '>'");
            ++i;
            continue;
        }
        if (t.substr(i, 4) == "<!--") {
            if (!skipTo("-->")) return bad("a comment left open");
        } else if (t.substr(i, 9) == "<![CDATA[") {
            if (!skipTo("]]>")) return bad("a CDATA section left open");
        } else if (t.substr(i, 2) == "<?") {
            if (!skipTo("?>")) return bad("a declaration left open");
        } else if (t.substr(i, 2) == "<!") {
            if (!skipTo(">")) return bad("a declaration left open");
        } else if (t.substr(i, 2) == "</") {
            i += 2;
            const std::string_view n = name();
            while (i < t.size() && space(t[i])) ++i;
            if (n.empty() || i >= t.size() || t[i] != '>') return bad("a closing tag that is not one");
            if (open.empty() || open.back() != n) return bad("a closing tag that matches no open one");
            open.pop_back();
            ++i;
        } else {
            ++i;
            const std::string_view n = name();
            if (n.empty()) return bad("a tag without a name");
            for (;;) {
                const bool spaced = i < t.size() && space(t[i]);
                while (i < t.size() && space(t[i])) ++i;
                if (i >= t.size()) return bad("a tag left open");
                if (t[i] == '>') { open.push_back(n); ++i; break; }
                if (t.substr(i, 2) == "/>") { i += 2; break; }
                if (!spaced) return bad("an attribute not set apart from the one before");
                if (name().empty()) return bad("an attribute without a name");
                while (i < t.size() && space(t[i])) ++i;
                if (i >= t.size() || t[i] != '=') return bad("an attribute without a value");
                ++i;
                while (i < t.size() && space(t[i])) ++i;
                if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) return bad("an attribute value without quotes");
                const char quote = t[i++];
                const std::size_t end = t.find(quote, i);
                if (end == std::string_view::npos) return bad("an attribute value left open");
                if (t.substr(i, end - i).find('<') != std::string_view::npos) return bad("a '<' in an attribute value");
                i = end + 1;
            }
        }
    }
    if (!open.empty()) return bad("a tag never closed");
    return true;
}

}  // namespace

bool scanSvg(std::string_view text, int outW, int outH, std::string& why, SvgFacts* facts) {
    why.clear();
    SvgFacts local;
    SvgFacts& f = facts ? *facts : local;
    f = SvgFacts{};
    if (text.size() > kSvgFile.maxBytes) {
        why = "the SVG is " + byteCount(text.size()) + " (at most " + byteCount(kSvgFile.maxBytes) + ")";
        return false;
    }
    if (outW < 1 || outH < 1) {
        why = "the SVG is asked for at " + std::to_string(outW) + "x" + std::to_string(outH) + " pixels";
        return false;
    }
    // Art is plain text: bytes the rasteriser's parser does not expect (control characters,
    // bytes above ASCII, a NUL) have sent it reading past its text, so they are refused.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) continue;
        if (c == '\t' || c == '\n' || c == '\r') continue;
        char buf[96];
        std::snprintf(buf, sizeof buf, "the SVG holds the byte 0x%02x at %zu; art is plain ASCII text", c, i);
        why = buf;
        return false;
    }
    if (!wellFormed(text, why)) return false;
    Scanner scan(outW, outH, f, why);
    return scan.run(text);
}

}  // namespace vel
