// The last column of a run's rows on the torus, which keeps torus and plane chunks apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace batch {

// A header or a row, ending in its newline, as a run writes it: on the plane as it is, on the
// torus with one more field at its end, "geometry" in the header and "torus" in every row.
std::string onGeometry(const std::string &line, bool torus, bool header);

// A line read back, without its newline: the line without that field and whether it had it.
struct GeometryOfLine
{
    std::string_view rest;
    bool torus = false;
};
GeometryOfLine geometryOf(std::string_view line, bool header);

} // namespace batch
