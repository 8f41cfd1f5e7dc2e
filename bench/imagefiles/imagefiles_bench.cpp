// Decode and encode throughput in pixels per second of the BMP, PCX and GIF tools and the
// FLIC player, each beside its peers on the same bytes: giflib (GIF), stb_image (BMP, GIF;
// it also expands indices to colours) and libavcodec's BMP, PCX and FLIC decoders, with a
// memcpy of the picture as the floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include "graphics/image.h"
#include "graphics/palette.h"
#include "imagefiles/bmp.h"
#include "imagefiles/flic.h"
#include "imagefiles/gif.h"
#include "imagefiles/pcx.h"

#if HAVE_GIFLIB
#include <gif_lib.h>
#endif
#if HAVE_STB
#include <stb/stb_image.h>
#endif
#if HAVE_LIBAV
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#endif

namespace
{

using Bytes = std::vector<unsigned char>;

constexpr int WIDTH = 640, HEIGHT = 480;

// A picture like a rendered scene: smooth shading in 256 levels with some texture noise.
IMAGE &Picture()
{
    static IMAGE image;
    if (!image.GetBuffer()) {
        image.Create(8, WIDTH, HEIGHT);
        unsigned seed = 1;
        for (int y = 0; y < HEIGHT; y++) {
            unsigned char *row = image.SetOffset(0, y);
            for (int x = 0; x < WIDTH; x++) {
                seed = seed * 1103515245u + 12345u;
                double v = 128 + 60 * std::sin(x * 0.021) + 50 * std::cos(y * 0.017 + x * 0.005);
                row[x] = static_cast<unsigned char>(static_cast<int>(v) + ((seed >> 28) & 3));
            }
        }
    }
    return image;
}

RGBPALETTE &Palette()
{
    static RGBPALETTE palette;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 256; i++)
            palette.SetColor(i, {static_cast<unsigned char>(i), static_cast<unsigned char>(i / 2),
                                 static_cast<unsigned char>(255 - i)});
        made = true;
    }
    return palette;
}

// The picture as a file written by our tool T.
template <class T> const Bytes &Encoded()
{
    static Bytes bytes;
    if (bytes.empty()) {
        char *buffer = nullptr;
        size_t size = 0;
        FILE *fp = open_memstream(&buffer, &size);
        T(fp).SaveImage(&Picture(), 0, 0, WIDTH, HEIGHT, &Palette());
        std::fclose(fp);
        bytes.assign(buffer, buffer + size);
        std::free(buffer);
    }
    return bytes;
}

// The picture of Encoded<T> as a file in the temporary folder, removed at exit: decoding
// from a file, the way a program loads one, for both sides of a comparison.
template <class T> const std::string &EncodedFile()
{
    static struct File {
        std::string path;
        File()
        {
            path = (std::filesystem::temp_directory_path() /
                    ("bench_imagefiles_" + std::to_string(getpid()) + "_" + typeid(T).name()))
                       .string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char *>(Encoded<T>().data()), std::streamsize(Encoded<T>().size()));
        }
        ~File() { std::remove(path.c_str()); }
    } file;
    return file.path;
}

template <class T> void OursDecodeFile(benchmark::State &state)
{
    const std::string &path = EncodedFile<T>();
    for (auto _ : state) {
        FILE *fp = std::fopen(path.c_str(), "rb");
        IMAGE image;
        RGBPALETTE palette;
        if (!fp || !T(fp).LoadImage(&image, &palette))
            state.SkipWithError("load failed");
        if (fp)
            std::fclose(fp);
        benchmark::DoNotOptimize(image.GetBuffer());
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

template <class T> void OursDecode(benchmark::State &state)
{
    const Bytes &bytes = Encoded<T>();
    for (auto _ : state) {
        // Straight from the bytes, as the peers get them.
        IMAGE image;
        RGBPALETTE palette;
        if (!T(bytes.data(), bytes.size()).LoadImage(&image, &palette))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.GetBuffer());
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

template <class T> void OursEncode(benchmark::State &state)
{
    Bytes buffer(4 << 20);
    for (auto _ : state) {
        FILE *fp = fmemopen(buffer.data(), buffer.size(), "wb");
        if (!T(fp).SaveImage(&Picture(), 0, 0, WIDTH, HEIGHT, &Palette()))
            state.SkipWithError("save failed");
        std::fclose(fp);
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

void Memcpy(benchmark::State &state)
{
    Bytes copy(WIDTH * HEIGHT);
    for (auto _ : state) {
        std::memcpy(copy.data(), Picture().GetBuffer(), copy.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

BENCHMARK(Memcpy);
BENCHMARK(OursDecode<BMPFILETOOL>)->Name("BMP/decode/ours");
BENCHMARK(OursEncode<BMPFILETOOL>)->Name("BMP/encode/ours");
BENCHMARK(OursDecodeFile<BMPFILETOOL>)->Name("BMP/decode-file/ours");
BENCHMARK(OursDecode<PCXFILETOOL>)->Name("PCX/decode/ours");
BENCHMARK(OursDecodeFile<PCXFILETOOL>)->Name("PCX/decode-file/ours");
BENCHMARK(OursEncode<PCXFILETOOL>)->Name("PCX/encode/ours");
BENCHMARK(OursDecode<GIFFILETOOL>)->Name("GIF/decode/ours");
BENCHMARK(OursEncode<GIFFILETOOL>)->Name("GIF/encode/ours");

#if HAVE_STB
template <class T> void StbDecode(benchmark::State &state)
{
    const Bytes &bytes = Encoded<T>();
    for (auto _ : state) {
        int w, h, channels;
        unsigned char *pixels =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 0);
        if (!pixels)
            state.SkipWithError("stb failed");
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(StbDecode<BMPFILETOOL>)->Name("BMP/decode/stb_image");
BENCHMARK(StbDecode<GIFFILETOOL>)->Name("GIF/decode/stb_image");
#endif

#if HAVE_GIFLIB
struct Cursor {
    const Bytes *bytes;
    size_t at;
};

int ReadMemory(GifFileType *gif, GifByteType *dst, int n)
{
    auto *c = static_cast<Cursor *>(gif->UserData);
    size_t left = c->bytes->size() - c->at;
    size_t take = std::min<size_t>(static_cast<size_t>(n), left);
    std::memcpy(dst, c->bytes->data() + c->at, take);
    c->at += take;
    return static_cast<int>(take);
}

void GiflibDecode(benchmark::State &state)
{
    const Bytes &bytes = Encoded<GIFFILETOOL>();
    for (auto _ : state) {
        Cursor cursor{&bytes, 0};
        int error = 0;
        GifFileType *gif = DGifOpen(&cursor, ReadMemory, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK)
            state.SkipWithError("giflib failed");
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}

int WriteMemory(GifFileType *gif, const GifByteType *src, int n)
{
    auto *out = static_cast<Bytes *>(gif->UserData);
    out->insert(out->end(), src, src + n);
    return n;
}

void GiflibEncode(benchmark::State &state)
{
    ColorMapObject *map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; i++) {
        RGBColor c = Palette().GetColor(i);
        map->Colors[i] = {c.red, c.green, c.blue};
    }
    Bytes out;
    out.reserve(4 << 20);
    for (auto _ : state) {
        out.clear();
        int error = 0;
        GifFileType *gif = EGifOpen(&out, WriteMemory, &error);
        EGifPutScreenDesc(gif, WIDTH, HEIGHT, 8, 0, map);
        EGifPutImageDesc(gif, 0, 0, WIDTH, HEIGHT, false, nullptr);
        for (int y = 0; y < HEIGHT; y++)
            EGifPutLine(gif, Picture().SetOffset(0, y), WIDTH);
        EGifCloseFile(gif, &error);
        benchmark::DoNotOptimize(out.data());
    }
    GifFreeMapObject(map);
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(GiflibDecode)->Name("GIF/decode/giflib");
BENCHMARK(GiflibEncode)->Name("GIF/encode/giflib");
#endif

// ---- Animations -------------------------------------------------------------------------

std::string Sample(const char *name)
{
    std::string path = std::string(GFX_CORPUS) + "/flic/" + name;
    return std::filesystem::exists(path) ? path : std::string();
}

void OursFlic(benchmark::State &state, const char *name)
{
    std::string path = Sample(name);
    FLICFILE flic;
    if (path.empty() || !flic.Load(path.c_str()) || !flic.SetDisplay(DISPLAY{0})) {
        state.SkipWithError("no sample animation");
        return;
    }
    const int frames = flic.GetNumFrames();
    for (auto _ : state) {
        // From the first frame on, as a player does on every loop.
        for (int i = 0; i < frames; i++)
            if (!flic.PlayFrame(1))
                state.SkipWithError("frame failed");
        benchmark::DoNotOptimize(flic.GetImage()->GetBuffer());
    }
    state.SetItemsProcessed(state.iterations() * frames * flic.GetWidth() * flic.GetHeight());
}
BENCHMARK_CAPTURE(OursFlic, fli, "pillow/a.fli")->Name("FLI/decode/ours");
BENCHMARK_CAPTURE(OursFlic, flc, "pillow/2422.flc")->Name("FLC/decode/ours");
// Small two-frame files, where the per-frame work around the decoders counts.
BENCHMARK_CAPTURE(OursFlic, apwcol, "animator-pro/APWCOL.CEL")->Name("CEL-APWCOL/decode/ours");
BENCHMARK_CAPTURE(OursFlic, cliptext, "animator-pro/CLIPTEXT.CEL")->Name("CEL-CLIPTEXT/decode/ours");

#if HAVE_LIBAV
void LibavFlic(benchmark::State &state, const char *name)
{
    std::string path = Sample(name);
    AVFormatContext *format = nullptr;
    if (path.empty() || avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        state.SkipWithError("no sample animation");
        return;
    }
    // The packets are read once; only decoding is timed, as ours is timed after its load.
    std::vector<AVPacket *> packets;
    for (AVPacket *packet = av_packet_alloc(); av_read_frame(format, packet) >= 0; packet = av_packet_alloc())
        packets.push_back(packet);
    const AVCodecParameters *parameters = format->streams[0]->codecpar;
    const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
    AVCodecContext *context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, parameters);
    avcodec_open2(context, codec, nullptr);
    AVFrame *frame = av_frame_alloc();
    int64_t decoded = 0;
    for (auto _ : state) {
        avcodec_flush_buffers(context);
        for (AVPacket *packet : packets) {
            avcodec_send_packet(context, packet);
            while (avcodec_receive_frame(context, frame) == 0)
                decoded++;
        }
    }
    state.SetItemsProcessed(decoded * parameters->width * parameters->height);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    for (AVPacket *packet : packets)
        av_packet_free(&packet);
    avformat_close_input(&format);
}
BENCHMARK_CAPTURE(LibavFlic, fli, "pillow/a.fli")->Name("FLI/decode/libavcodec");
BENCHMARK_CAPTURE(LibavFlic, flc, "pillow/2422.flc")->Name("FLC/decode/libavcodec");
BENCHMARK_CAPTURE(LibavFlic, apwcol, "animator-pro/APWCOL.CEL")->Name("CEL-APWCOL/decode/libavcodec");
BENCHMARK_CAPTURE(LibavFlic, cliptext, "animator-pro/CLIPTEXT.CEL")->Name("CEL-CLIPTEXT/decode/libavcodec");

// One still picture, the file's bytes handed over whole as libavcodec's image readers take
// them: from memory, or with the file read into the packet first on every pass, as a player
// reading a file does.
template <class T> void LibavImage(benchmark::State &state, AVCodecID id, bool fromFile)
{
    const Bytes &bytes = Encoded<T>();
    const std::string path = fromFile ? EncodedFile<T>() : std::string();
    const AVCodec *codec = avcodec_find_decoder(id);
    AVCodecContext *context = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket *packet = av_packet_alloc();
    if (!context || avcodec_open2(context, codec, nullptr) < 0 ||
        av_new_packet(packet, static_cast<int>(bytes.size())) < 0) {
        state.SkipWithError("no decoder");
    } else {
        if (!fromFile)
            std::memcpy(packet->data, bytes.data(), bytes.size());
        AVFrame *frame = av_frame_alloc();
        for (auto _ : state) {
            bool read = true;
            if (fromFile) {
                FILE *fp = std::fopen(path.c_str(), "rb");
                read = fp && std::fread(packet->data, 1, bytes.size(), fp) == bytes.size();
                if (fp)
                    std::fclose(fp);
            }
            if (!read || avcodec_send_packet(context, packet) < 0 || avcodec_receive_frame(context, frame) < 0) {
                state.SkipWithError("decode failed");
                break;
            }
            benchmark::DoNotOptimize(frame->data[0]);
            av_frame_unref(frame);
        }
        av_frame_free(&frame);
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}
void LibavBmp(benchmark::State &state, bool fromFile)
{
    LibavImage<BMPFILETOOL>(state, AV_CODEC_ID_BMP, fromFile);
}
void LibavPcx(benchmark::State &state, bool fromFile)
{
    LibavImage<PCXFILETOOL>(state, AV_CODEC_ID_PCX, fromFile);
}
BENCHMARK_CAPTURE(LibavBmp, memory, false)->Name("BMP/decode/libavcodec");
BENCHMARK_CAPTURE(LibavPcx, memory, false)->Name("PCX/decode/libavcodec");
BENCHMARK_CAPTURE(LibavBmp, file, true)->Name("BMP/decode-file/libavcodec");
BENCHMARK_CAPTURE(LibavPcx, file, true)->Name("PCX/decode-file/libavcodec");
#endif

} // namespace
