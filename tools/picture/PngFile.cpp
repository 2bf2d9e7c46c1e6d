#include "PngFile.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace png
{
namespace
{
/** Where libpng's output goes, and the first error the system gave while it went. */
struct Sink
{
    int fd = -1;
    int error = 0;
};

void writeToSink (png_structp writer, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<Sink*> (png_get_io_ptr (writer));
    while (length > 0)
    {
        const auto written = ::write (sink->fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            sink->error = written < 0 ? errno : EIO;
            png_error (writer, "write failed");
        }
        data += written;
        length -= (png_size_t) written;
    }
}

void flushSink (png_structp) {}

// libpng would print its own messages; the tool says what failed in one line of its own.
[[noreturn]] void jumpBackQuietly (png_structp writer, png_const_charp) { png_longjmp (writer, 1); }
void ignoreWarning (png_structp, png_const_charp) {}

bool isOpaque (const juce::Image::BitmapData& pixels)
{
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::uint32*> (pixels.getLinePointer (y));
        for (int x = 0; x < pixels.width; ++x)
            if ((row[x] >> 24) != 0xff)
                return false;
    }
    return true;
}

/** One row as libpng takes it: R, G, B (and A, unpremultiplied) bytes. */
void packRow (const juce::Image::BitmapData& pixels, int y, bool withAlpha, std::uint8_t* into)
{
    const auto* source = pixels.getLinePointer (y);
    for (int x = 0; x < pixels.width; ++x, source += pixels.pixelStride)
    {
        auto p = *reinterpret_cast<const juce::PixelARGB*> (source);
        if (withAlpha)
            p.unpremultiply();
        *into++ = p.getRed();
        *into++ = p.getGreen();
        *into++ = p.getBlue();
        if (withAlpha)
            *into++ = p.getAlpha();
    }
}
/** Compresses the picture into the sink. libpng reports its errors by jumping back to
    the setjmp here, so nothing in this function has a destructor the jump could skip. */
bool encode (png_structp writer, png_infop info, Sink& sink, const juce::Image::BitmapData& pixels, bool withAlpha,
             std::uint8_t* row)
{
    if (setjmp (png_jmpbuf (writer)) != 0)
        return false;

    png_set_write_fn (writer, &sink, writeToSink, flushSink);
    png_set_compression_level (writer, Z_BEST_SPEED);
    // A frame's rows resemble the rows above them; trying every filter costs twice the time.
    png_set_filter (writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR (writer, info, (png_uint_32) pixels.width, (png_uint_32) pixels.height, 8,
                  withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info (writer, info);

    for (int y = 0; y < pixels.height; ++y)
    {
        packRow (pixels, y, withAlpha, row);
        png_write_row (writer, row);
    }
    png_write_end (writer, info);
    return true;
}
} // namespace

bool write (const juce::Image& image, const juce::File& file, juce::String& why)
{
    const auto picture = image.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    const auto withAlpha = ! isOpaque (pixels);
    std::vector<std::uint8_t> row ((size_t) pixels.width * (withAlpha ? 4 : 3));

    Sink sink;
    sink.fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (sink.fd < 0)
    {
        why = std::strerror (errno);
        return false;
    }

    auto writer = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, jumpBackQuietly, ignoreWarning);
    auto info = writer != nullptr ? png_create_info_struct (writer) : nullptr;
    if (info == nullptr)
    {
        png_destroy_write_struct (&writer, nullptr);
        ::close (sink.fd);
        why = "out of memory";
        return false;
    }

    const auto encoded = encode (writer, info, sink, pixels, withAlpha, row.data());
    png_destroy_write_struct (&writer, &info);

    const auto closed = ::close (sink.fd) == 0;
    if (! encoded || ! closed)
    {
        why = sink.error != 0 ? std::strerror (sink.error) : ! closed ? std::strerror (errno) : "the picture could not be encoded";
        return false;
    }
    return true;
}
} // namespace png
