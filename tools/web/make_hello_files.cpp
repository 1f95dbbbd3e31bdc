// Makes the two small files tools/web/hello.cpp reads, with the desktop's libvorbisenc and libpng:
//   hello.ogg  half a second of a 440 Hz sine, mono, 22050 Hz, Ogg Vorbis
//   hello.png  8x8 RGBA: left half opaque red, right half half-transparent blue
// Build and run from the repository's root (the files are committed; run again only to remake):
//   g++ -std=c++20 -O2 tools/web/make_hello_files.cpp -o /tmp/make_hello_files
//       $(pkg-config --cflags --libs vorbisenc vorbis ogg libpng)
//   /tmp/make_hello_files tools/web
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr int kSamples = kRate / 2;
constexpr double kTone = 440.0;

bool writeOgg(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);  // a fixed serial number, so the same file every run

    auto flush = [&](bool all) {
        ogg_page og;
        while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            std::fwrite(og.header, 1, og.header_len, out);
            std::fwrite(og.body, 1, og.body_len, out);
        }
    };
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    flush(true);

    int done = 0;
    while (true) {
        int n = std::min(1024, kSamples - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i)
                buffer[0][i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * kTone * (done + i) / kRate));
            vorbis_analysis_wrote(&vd, n);
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                flush(false);
                if (op.e_o_s) {
                    flush(true);
                    ogg_stream_clear(&os);
                    vorbis_block_clear(&vb);
                    vorbis_dsp_clear(&vd);
                    vorbis_comment_clear(&vc);
                    vorbis_info_clear(&vi);
                    return std::fclose(out) == 0;
                }
            }
        }
    }
}

bool writePng(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, 8, 8, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(8 * 4);
    for (int x = 0; x < 8; ++x) {
        png_byte* p = &row[x * 4];
        if (x < 4) { p[0] = 255; p[1] = 0; p[2] = 0; p[3] = 255; }
        else       { p[0] = 0; p[1] = 0; p[2] = 255; p[3] = 128; }
    }
    for (int y = 0; y < 8; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    if (!writeOgg(dir + "/hello.ogg") || !writePng(dir + "/hello.png")) {
        std::fprintf(stderr, "make_hello_files: could not write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
