// render_icon - a build tool that writes a program's icon resource 1 as PNG files for the
// desktop's icon theme. It is linked with the program's own resource source, so the
// picture in the menu is the one the program's frame and About dialog show.
//
// Usage: render_icon SIZE FILE [SIZE FILE ...]
// Each SIZE must be a whole multiple of the icon's own size: every icon pixel becomes a
// block of pixels (nearest neighbour), so the larger sizes stay as sharp as the original.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pm/win/resources.h"

namespace {

constexpr ULONG kIconId = 1;  // ID_RESOURCES: the program's icon

// The icon blown up by a whole factor, as RGBA bytes, rows top to bottom.
std::vector<png_byte> Scale(const pm::DecodedIcon& icon, int factor) {
    const int cx = icon.cx * factor;
    const int cy = icon.cy * factor;
    std::vector<png_byte> rgba(static_cast<size_t>(cx) * static_cast<size_t>(cy) * 4);
    size_t out = 0;
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            const size_t src = static_cast<size_t>(y / factor) * static_cast<size_t>(icon.cx) +
                               static_cast<size_t>(x / factor);
            const uint32_t px = icon.argb[src];
            rgba[out++] = static_cast<png_byte>(px >> 16);
            rgba[out++] = static_cast<png_byte>(px >> 8);
            rgba[out++] = static_cast<png_byte>(px);
            rgba[out++] = static_cast<png_byte>(px >> 24);
        }
    }
    return rgba;
}

bool WritePng(const char* path, int cx, int cy, const std::vector<png_byte>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(cx);
    image.height = static_cast<png_uint_32>(cy);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "render_icon: %s: %s\n", path, image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: render_icon SIZE FILE [SIZE FILE ...]\n");
        return 2;
    }
    const ICONTEMPLATE* tmpl = pm::FindIcon(kIconId);
    if (!tmpl || tmpl->cx == 0 || tmpl->cx != tmpl->cy) {
        std::fprintf(stderr, "render_icon: the program has no square icon resource %u\n",
                     static_cast<unsigned>(kIconId));
        return 1;
    }
    const pm::DecodedIcon icon = pm::DecodeIcon(*tmpl);
    for (int i = 1; i + 1 < argc; i += 2) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < icon.cx || size % icon.cx != 0 || size > 4096) {
            std::fprintf(stderr, "render_icon: size %s is not a whole multiple of %d\n", argv[i],
                         icon.cx);
            return 1;
        }
        const int factor = static_cast<int>(size) / icon.cx;
        if (!WritePng(argv[i + 1], icon.cx * factor, icon.cy * factor, Scale(icon, factor)))
            return 1;
    }
    return 0;
}
