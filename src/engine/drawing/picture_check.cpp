/*
 * Reads the declared size of an SVG or PNG picture straight from its bytes and refuses sizes
 * outside the allowed range, without decoding anything. The SVG check cuts out the root tag, looks
 * up its attributes as text and falls back on the view box; the PNG check reads fixed offsets in
 * the header and then looks at the last bytes. Both answer with an empty string for acceptance or
 * a phrase that can follow the picture's name in a message.
 */
#include "engine/drawing/picture_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace eng {

namespace {

// The value of an attribute of the root element's tag, or nothing.
std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
    // A hit counts only after white space and before '=', so a search for "width" passes over
    // "stroke-width" and goes on to the next hit.
    for (std::size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r');
        std::size_t p = at + name.size();
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t')) ++p;
        if (!starts || p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t')) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        const std::size_t end = tag.find(tag[p], p + 1);
        if (end == std::string::npos) return std::nullopt;
        return tag.substr(p + 1, end - p - 1);
    }
    return std::nullopt;
}

// The leading number of a length such as "64", "64px" or "1e9".
std::optional<double> Length(const std::optional<std::string>& text) {
    // A percentage has no size of its own, so it counts as missing and the view box decides.
    if (!text || text->empty() || text->back() == '%') return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text->c_str(), &end);
    if (end == text->c_str()) return std::nullopt;
    return v;
}

std::string SizeText(double w, double h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g x %g", w, h);
    return buf;
}

// Needs four bytes from `at` on. Going through unsigned char keeps bytes of 0x80 and above from
// being sign-extended into the higher ones.
std::uint32_t BigEndian(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

}  // namespace

std::string CheckSvgPicture(const std::string& text, Vec2& size) {
    const std::size_t open = text.find("<svg");
    const std::size_t close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) return "it is not an SVG picture (no <svg> element)";
    const std::string tag = text.substr(open, close - open);
    std::optional<double> w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
    if (!w || !h) {
        // Without both lengths the picture is as large as its view box.
        double box[4] = {};
        const std::optional<std::string> view = Attribute(tag, "viewBox");
        const char* p = view ? view->c_str() : nullptr;
        int n = 0;
        // Numbers may be parted by spaces, commas or both: "0 0 48,32" gives a width of 48 and a
        // height of 32. strtod leaving `end` at `p` means no number was left to read.
        for (char* end = nullptr; p && n < 4; p = end) {
            while (*p == ' ' || *p == ',') ++p;
            box[n] = std::strtod(p, &end);
            if (end == p) break;
            ++n;
        }
        if (n < 4) return "it declares no width and height and no view box";
        if (!w) w = box[2];
        if (!h) h = box[3];
    }
    // Written as a negated range so that NaN, which strtod accepts and which fails every
    // comparison, is refused too. `size` is set only after this test.
    if (!(*w >= 1.0 && *h >= 1.0 && *w <= kMaxPictureSide && *h <= kMaxPictureSide))
        return "it declares a size of " + SizeText(*w, *h) + "; a picture may be from 1 x 1 to " +
               SizeText(kMaxPictureSide, kMaxPictureSide);
    size = {static_cast<float>(*w), static_cast<float>(*h)};
    return "";
}

std::string CheckPngPicture(const std::string& b) {
    // The explicit length matters more for kEnd below, whose leading zero bytes would otherwise
    // end the string at once.
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // The signature, then the header chunk: length 13, "IHDR", width, height.
    if (b.size() < 33 || b.compare(0, 8, kSignature) != 0 || b.compare(12, 4, "IHDR") != 0)
        return "it is not a PNG picture";
    // The 8 signature bytes, 4 of chunk length and 4 of chunk type put the width at 16 and the
    // height at 20. The size test above, 33 bytes, covers the whole header chunk.
    const std::uint32_t w = BigEndian(b, 16), h = BigEndian(b, 20);
    if (w < 1 || h < 1 || w > static_cast<std::uint32_t>(kMaxPictureSide) || h > static_cast<std::uint32_t>(kMaxPictureSide))
        return "it declares a size of " + SizeText(w, h) + "; a picture may be from 1 x 1 to " +
               SizeText(kMaxPictureSide, kMaxPictureSide);
    // Every whole PNG ends with the empty end chunk; without it the file was cut short.
    static const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // 45 is the 33 bytes up to the end of the header plus the 12 of the end chunk, so the two
    // cannot overlap.
    if (b.size() < 45 || b.compare(b.size() - 12, 12, kEnd) != 0) return "it is cut short (no end chunk)";
    return "";
}

}  // namespace eng
