#pragma once

// The points of a file, for a trial over given points.

#include "experiment/run_state.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace study {

// A points file that can't be read or holds no valid set of points. The message names the file,
// the line where there is one, and the reason.
class PointsFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The points of a file, point 1 first: a TSPLIB file (TYPE: TSP, EDGE_WEIGHT_TYPE: EUC_2D, a
// NODE_COORD_SECTION) or plain lines of "x y" (blank lines and lines from "#" on skipped).
// Coordinates are whole numbers, written 565 or 565.0, from 0 to 32767; a file has fewestPoints to
// largestTrial points (only the exact method goes past MaxPunts). A UTF-8 byte-order mark at the
// start is skipped. Throws PointsFileError.
std::vector<experiment::TPunt> readPointsFile(const std::string &fileName);

// The same from the file's text, for a file of that name.
std::vector<experiment::TPunt> parsePoints(const std::string &text, const std::string &fileName);

} // namespace study
