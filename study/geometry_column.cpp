// The torus's column of the rows, written and read back.
#include "geometry_column.h"

namespace batch {
namespace {

std::string_view fieldFor(bool header)
{
    return header ? ",geometry" : ",torus";
}

} // namespace

std::string onGeometry(const std::string &line, bool torus, bool header)
{
    if (!torus) {
        return line;
    }
    return line.substr(0, line.size() - 1) + std::string(fieldFor(header)) + '\n';
}

GeometryOfLine geometryOf(std::string_view line, bool header)
{
    const std::string_view field = fieldFor(header);
    if (line.ends_with(field)) {
        return {line.substr(0, line.size() - field.size()), true};
    }
    return {line, false};
}

} // namespace batch
