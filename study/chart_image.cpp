// The distribution chart as a PNG picture, drawn by the chart's rule.

#include "chart_image.h"

#include "study_files.h"

#include <png.h>

#include <vector>

namespace study {

std::string chartPicture(const experiment::DistributionChart &chart, const std::string &fileName)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(chart.width());
    image.height = static_cast<png_uint_32>(chart.height());
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(static_cast<std::size_t>(chart.width())
                                 * static_cast<std::size_t>(chart.height()));
    for (std::int32_t y = 0; y < chart.height(); ++y) {
        for (std::int32_t x = 0; x < chart.width(); ++x) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(chart.width())
                   + static_cast<std::size_t>(x)]
                = chart.isBlack(x, y) ? 0 : 255;
        }
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        throw StudyFileError("vornesa-batch: no se pudo hacer la imagen " + fileName + ": "
                             + image.message);
    }
    std::string png(size, '\0');
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        throw StudyFileError("vornesa-batch: no se pudo hacer la imagen " + fileName + ": "
                             + image.message);
    }
    png.resize(size);
    return png;
}

std::string chartFileForCount(const std::string &fileName, std::int32_t points)
{
    const std::size_t extension = fileName.rfind('.');
    return fileName.substr(0, extension) + '-' + std::to_string(points)
           + fileName.substr(extension);
}

} // namespace study
