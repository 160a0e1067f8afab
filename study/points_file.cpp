// Points files read: TSPLIB EUC_2D or lines of x y, with a reason for every refusal.

#include "points_file.h"

#include "number_text.h"

#include "experiment/point_set.h"
#include "platform/error_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <optional>
#include <string_view>

namespace study {
namespace {

using experiment::fewestPoints;
using experiment::largestCoordinate;
using experiment::largestTrial;
// The byte-order mark that Windows editors put at the start of a UTF-8 file.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// A file of the most points takes some kilobytes; more is no points file.
constexpr std::streamsize largestFile = 4 * 1024 * 1024;

// Returns a view into the same characters, so the text has to outlive it. The trim also takes the
// \r that a Windows line end leaves. The cast is needed because isspace is undefined for a
// negative char.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits at runs of blanks: "3  10\t20" gives "3", "10" and "20". The trim before each search
// means that a word has at least one character, so each round shortens the text and the loop ends.
std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> all;
    while (!(text = trimmed(text)).empty()) {
        const std::size_t end = std::min(text.find_first_of(" \t\r"), text.size());
        all.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return all;
}

// Reads a text in one of two forms, TSPLIB or bare pairs, after a look at its first line with
// content. Both forms draw their lines from nextContentLine, which moves `rest_` and `lineNumber_`
// on, and end in `refuse` at the first fault, so a message names the line last read. It holds
// views of the text and a reference to the file name, and both have to outlive it.
class Parser
{
public:
    Parser(const std::string &text, const std::string &fileName)
        : text_(withoutByteOrderMark(text))
        , fileName_(fileName)
    {}

    std::vector<experiment::TPunt> points()
    {
        std::string_view line;
        // The first line is only looked at; the rewind lets the chosen reader see it again and
        // sets the line count back. A text with no content goes to plainPoints, gives 0 points and
        // is refused below.
        const bool tsplib = nextContentLine(line) && looksLikeTsplib(line);
        rewind();
        std::vector<experiment::TPunt> points = tsplib ? tsplibPoints() : plainPoints();
        if (std::ssize(points) < fewestPoints || std::ssize(points) > largestTrial) {
            throw PointsFileError(fileName_ + ": tiene " + std::to_string(points.size())
                                  + (points.size() == 1 ? " punto" : " puntos")
                                  + "; hacen falta de " + std::to_string(fewestPoints) + " a "
                                  + std::to_string(largestTrial));
        }
        return points;
    }

private:
    static std::string_view withoutByteOrderMark(std::string_view text)
    {
        return text.starts_with(byteOrderMark) ? text.substr(byteOrderMark.size()) : text;
    }

    // A colon, or a key of capitals and underscores alone, marks a TSPLIB header: "NAME: a" and
    // "NODE_COORD_SECTION" do, "10 20" doesn't, as digits and blanks are no part of a key.
    static bool looksLikeTsplib(std::string_view line)
    {
        const std::string_view key = trimmed(line.substr(0, line.find(':')));
        return line.find(':') != std::string_view::npos || key == "NODE_COORD_SECTION"
               || (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
                      return std::isupper(static_cast<unsigned char>(c)) || c == '_';
                  }));
    }

    // Never returns, so callers go on as though their check had held. For something found missing
    // at the end of the text, the number is that of the last line read.
    [[noreturn]] void refuse(const std::string &reason) const
    {
        throw PointsFileError(fileName_ + ":" + std::to_string(lineNumber_) + ": " + reason);
    }

    void rewind()
    {
        rest_ = text_;
        lineNumber_ = 0;
    }

    bool nextLine(std::string_view &line)
    {
        if (rest_.empty()) {
            return false;
        }
        // A last line without a line break ends at the end of the text, and the second min keeps
        // the cut within it. "a\nb" gives "a" and then "b"; a final line break adds no empty line.
        const std::size_t end = std::min(rest_.find('\n'), rest_.size());
        line = rest_.substr(0, end);
        rest_.remove_prefix(std::min(end + 1, rest_.size()));
        // Counts blank and comment lines too, so the number agrees with what an editor shows.
        ++lineNumber_;
        return true;
    }

    // The next line with something on it, without its comment.
    bool nextContentLine(std::string_view &line)
    {
        while (nextLine(line)) {
            // "10 20 # home" is read as "10 20", and a line with only a comment is passed over
            // like an empty one.
            line = trimmed(line.substr(0, line.find('#')));
            if (!line.empty()) {
                return true;
            }
        }
        return false;
    }

    // Takes whole numbers, also when written with zero decimals: "12.00" and "12." are 12, while
    // "12.5", "1e3" and ".0" are refused as not whole. The shape and the range are checked apart,
    // so that each refusal gives its own reason.
    std::int32_t coordinate(std::string_view text) const
    {
        std::string_view whole = text;
        if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
            const std::string_view decimals = text.substr(point + 1);
            if (!std::all_of(decimals.begin(), decimals.end(), [](char c) { return c == '0'; })) {
                refuse("la coordenada '" + std::string(text) + "' no es un número entero");
            }
            whole = text.substr(0, point);
        }
        const std::optional<std::int64_t> value = numberIn<std::int64_t>(whole);
        // The sign is set aside so that "-3" passes as a whole number and is then refused for its
        // range, which is the more useful message.
        const std::string_view digits = whole.substr(whole.starts_with('-') ? 1 : 0);
        const bool allDigits
            = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
                  return std::isdigit(static_cast<unsigned char>(c)) != 0;
              });
        if (!allDigits) {
            refuse("la coordenada '" + std::string(text) + "' no es un número entero");
        }
        // Digits alone without a value also end here, so a number too long to be held is reported
        // as out of range and not as malformed.
        if (!value || *value < 0 || *value > largestCoordinate) {
            refuse("la coordenada " + std::string(text) + " no está entre 0 y "
                   + std::to_string(largestCoordinate));
        }
        return static_cast<std::int32_t>(*value);
    }

    experiment::TPunt point(std::string_view x, std::string_view y) const
    {
        // Braces evaluate from left to right, so with both coordinates wrong the message is about
        // x.
        return {coordinate(x), coordinate(y), false};
    }

    std::vector<experiment::TPunt> plainPoints()
    {
        std::vector<experiment::TPunt> points;
        for (std::string_view line; nextContentLine(line);) {
            const std::vector<std::string_view> xy = words(line);
            if (xy.size() != 2) {
                refuse("se esperaban dos coordenadas, x y");
            }
            // Asked before the point is added, so the refusal names the line of the first point
            // too many and the rest of a long file isn't read.
            tooManySoFar(points.size());
            points.push_back(point(xy[0], xy[1]));
        }
        return points;
    }

    void tooManySoFar(std::size_t count) const
    {
        if (count >= largestTrial) {
            refuse("hay más de " + std::to_string(largestTrial) + " puntos");
        }
    }

    // Reads the header up to NODE_COORD_SECTION, then the nodes, then checks that they are
    // complete. The header's keys may come in any order, but TYPE and EDGE_WEIGHT_TYPE have to be
    // there; DIMENSION may be left out and is compared only when given.
    std::vector<experiment::TPunt> tsplibPoints()
    {
        std::optional<std::size_t> dimension;
        bool tsp = false;
        bool euclidean = false;
        std::string_view line;
        while (true) {
            if (!nextContentLine(line)) {
                refuse("falta NODE_COORD_SECTION");
            }
            const std::size_t colon = line.find(':');
            const std::string_view key = trimmed(line.substr(0, colon));
            // A key without a colon gets an empty value, so a bare "TYPE" is refused by
            // expectValue like a wrong one.
            const std::string_view value
                = colon == std::string_view::npos ? "" : trimmed(line.substr(colon + 1));
            if (key == "NODE_COORD_SECTION") {
                break;
            }
            if (key == "TYPE") {
                expectValue(key, value, "TSP");
                tsp = true;
            } else if (key == "EDGE_WEIGHT_TYPE") {
                expectValue(key, value, "EUC_2D");
                euclidean = true;
            } else if (key == "NODE_COORD_TYPE") {
                expectValue(key, value, "TWOD_COORDS");
            } else if (key == "DIMENSION") {
                // wholeNumber has refused negative values by now; cast to an unsigned type, they
                // would turn into huge counts.
                dimension = static_cast<std::size_t>(wholeNumber(key, value));
            } else if (key != "NAME" && key != "COMMENT" && key != "DISPLAY_DATA_TYPE") {
                refuse("no se entiende '" + std::string(key) + "'");
            }
        }
        if (!tsp) {
            refuse("falta TYPE: TSP antes de NODE_COORD_SECTION");
        }
        if (!euclidean) {
            refuse("falta EDGE_WEIGHT_TYPE: EUC_2D antes de NODE_COORD_SECTION");
        }
        // One slot for each node number, empty until its line comes, so nodes may be listed in any
        // order: 2, 1, 3 still gives the points as 1, 2, 3.
        std::vector<std::optional<experiment::TPunt>> nodes;
        // The end of the text serves as well as an EOF line, and nothing after EOF is read.
        while (nextContentLine(line) && line != "EOF") {
            const std::vector<std::string_view> node = words(line);
            if (node.size() != 3) {
                refuse("se esperaba un nodo: número, x y");
            }
            const std::size_t number = static_cast<std::size_t>(wholeNumber("el nodo", node[0]));
            // Has to come before the resize: it keeps a huge number from asking for that much
            // memory, and 0 from wrapping round in number - 1.
            if (number < 1 || number > largestTrial) {
                refuse("el nodo " + std::string(node[0]) + " no está entre 1 y "
                       + std::to_string(largestTrial));
            }
            // The list only grows, up to the highest number seen. Nodes 1 and 3 alone leave slot 2
            // empty, which the loop below reports as missing.
            nodes.resize(std::max(nodes.size(), number));
            if (nodes[number - 1]) {
                refuse("el nodo " + std::string(node[0]) + " sale dos veces");
            }
            nodes[number - 1] = point(node[1], node[2]);
        }
        std::vector<experiment::TPunt> points;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i]) {
                refuse("falta el nodo " + std::to_string(i + 1));
            }
            points.push_back(*nodes[i]);
        }
        // With no gaps left, the number of points is also the highest node number, so a file cut
        // off at its end shows up here.
        if (dimension && *dimension != points.size()) {
            refuse("DIMENSION dice " + std::to_string(*dimension) + " puntos, pero hay "
                   + std::to_string(points.size()));
        }
        return points;
    }

    void expectValue(std::string_view key, std::string_view value, std::string_view expected) const
    {
        if (value != expected) {
            refuse(std::string(key) + " ha de ser " + std::string(expected) + ", no '"
                   + std::string(value) + "'");
        }
    }

    // `what` opens the message, as a header's key or the words for a node. The value returned is 0
    // or more, which the callers' casts to an unsigned type depend on.
    std::int64_t wholeNumber(std::string_view what, std::string_view text) const
    {
        const std::optional<std::int64_t> value = numberIn<std::int64_t>(text);
        if (!value || *value < 0) {
            refuse(std::string(what) + " ha de ser un número entero, no '" + std::string(text)
                   + "'");
        }
        return *value;
    }

    std::string_view text_;
    const std::string &fileName_;
    // The part not yet read. It starts as a copy of `text_`, so it has to be declared after it:
    // members are initialised in the order of their declaration.
    std::string_view rest_ = text_;
    std::int64_t lineNumber_ = 0;
};

} // namespace

std::vector<experiment::TPunt> parsePoints(const std::string &text, const std::string &fileName)
{
    // The parser lives only for this expression, and the points it returns hold no views into the
    // text.
    return Parser(text, fileName).points();
}

// Reads the whole file into memory in one go, up to the limit, and leaves the rest to parsePoints.
// The messages here carry the file name without a line, as no line has been read yet.
std::vector<experiment::TPunt> readPointsFile(const std::string &fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        throw PointsFileError(fileName + ": no se puede abrir: " + platform::errorText(errno));
    }
    // One byte more than the limit: a file that fills it is too large, and this shows without
    // asking for the file's size, which a pipe, for one, doesn't have.
    std::string text(static_cast<std::size_t>(largestFile) + 1, '\0');
    file.read(text.data(), largestFile + 1);
    // Only bad() is a failure here: a file shorter than the buffer, the usual case, also sets the
    // stream's fail and end flags.
    if (file.bad()) {
        throw PointsFileError(fileName + ": no se puede leer: " + platform::errorText(errno));
    }
    if (file.gcount() > largestFile) {
        throw PointsFileError(fileName + ": pasa de " + std::to_string(largestFile / 1024 / 1024)
                              + " MiB, no es un archivo de puntos");
    }
    // Cuts off the unused rest of the buffer, whose zero bytes would otherwise be parsed as a last
    // line.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return parsePoints(text, fileName);
}

} // namespace study
