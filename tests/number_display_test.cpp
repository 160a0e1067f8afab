// The number display and the reading of whole numbers.

#include "experiment/errors.h"
#include "experiment/number_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using experiment::ConvertError;
using experiment::formatReal;
using experiment::readWholeNumber;

namespace {

struct RealCase
{
    long double value;
    const char *separator;
    const char *shown;
};

// The real display: 18 digits first, then half away from zero to four decimals.
TEST(FormatReal, ShowsFourDecimalsAfterRoundingTo18Digits)
{
    const RealCase cases[] = {
        {0.5L, ".", ".5000"}, // no integer part when it is 0
        {0.0L, ".", ".0000"},
        {-0.0L, ".", ".0000"},
        {-0.00004L, ".", ".0000"},  // rounds to zero: no minus sign
        {-0.00005L, ".", "-.0001"}, // half away from zero
        {0.00005L, ".", ".0001"},
        {0.000049L, ".", ".0000"},
        {1.00005L, ".", "1.0001"},
        {1.00004L, ".", "1.0000"},
        // Just below 1.00005: the 18-digit step yields 1.00005000000000000, which then rounds up,
        // although the value itself is nearer to 1.0000.
        {std::nextafter(1.00005L, 0.0L), ".", "1.0001"},
        {1.0000499999999999L, ".", "1.0000"}, // below 1.00005 in the 18 digits as well
        {0.99995L, ".", "1.0000"},            // the carry reaches the integer part
        {9999.99995L, ".", "10000.0000"},
        {-3.14159L, ".", "-3.1416"},
        {-2.5L, ".", "-2.5000"},
        {12.0L, ".", "12.0000"},
        {1224.830212L, ".", "1224.8302"},
        {123456789.12345L, ".", "123456789.1235"},
        {1e20L, ".", "100000000000000000000.0000"}, // all integer digits, no separators
        {1224.830212L, ",", "1224,8302"},
        {0.5L, ",", ",5000"},
        {1224.830212L, "\u066B", "1224\u066B8302"}, // a separator of more than one byte, whole
        {std::numeric_limits<long double>::quiet_NaN(), ".", "NAN"},
        {std::numeric_limits<long double>::infinity(), ".", "INF"},
        {-std::numeric_limits<long double>::infinity(), ".", "-INF"},
    };
    for (const RealCase &c : cases) {
        EXPECT_EQ(formatReal(c.value, c.separator), c.shown)
            << "value " << static_cast<double>(c.value);
    }
}

TEST(FormatWhole, IsPlainDigitsWithMinus)
{
    EXPECT_EQ(experiment::formatWhole(0), "0");
    EXPECT_EQ(experiment::formatWhole(1687), "1687");
    EXPECT_EQ(experiment::formatWhole(-2147483647 - 1), "-2147483648");
}

TEST(FormatLabel, ShowsEachKindOfValue)
{
    EXPECT_EQ(experiment::formatLabel(experiment::EmptyText{}, "."), "");
    EXPECT_EQ(experiment::formatLabel(std::int32_t{42}, ","), "42");
    EXPECT_EQ(experiment::formatLabel(0.25L, ","), ",2500");
}

struct WholeCase
{
    const char *text;
    std::int32_t value;
};

// Whole numbers read with blanks trimmed, a sign, and the hexadecimal forms.
TEST(ReadWholeNumber, AcceptsSignedDecimalAndHexadecimal)
{
    const WholeCase cases[] = {
        {"100    ", 100},
        {"7  ", 7},
        {" \t\r\n42 \x01", 42}, // every code up to 32 is a blank
        {"0", 0},
        {"007", 7},
        {"-17", -17},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X10", 16},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
    };
    for (const WholeCase &c : cases) {
        EXPECT_EQ(readWholeNumber(c.text), c.value) << "text '" << c.text << "'";
    }
}

struct BadWholeCase
{
    const char *text;
    const char *message;
};

TEST(ReadWholeNumber, RefusesAnythingElseNamingTheTrimmedText)
{
    const BadWholeCase cases[] = {
        {"", "'' is not a valid integer value"},
        {"       ", "'' is not a valid integer value"},
        {"1 2", "'1 2' is not a valid integer value"},
        {"1 2    ", "'1 2' is not a valid integer value"},
        {"2147483648", "'2147483648' is not a valid integer value"},
        {"-2147483649", "'-2147483649' is not a valid integer value"},
        {"99999999999999999999999", "'99999999999999999999999' is not a valid integer value"},
        {"$80000000", "'$80000000' is not a valid integer value"},
        {"12a", "'12a' is not a valid integer value"},
        {"1.5", "'1.5' is not a valid integer value"},
        {"+", "'+' is not a valid integer value"},
        {"-", "'-' is not a valid integer value"},
        {"--1", "'--1' is not a valid integer value"},
        {"+-1", "'+-1' is not a valid integer value"},
        {"$", "'$' is not a valid integer value"},
        {"0x", "'0x' is not a valid integer value"},
        {"x10", "'x10' is not a valid integer value"},
        {"\xef\xbc\x91", "'\xef\xbc\x91' is not a valid integer value"}, // a full-width digit
    };
    for (const BadWholeCase &c : cases) {
        try {
            readWholeNumber(c.text);
            ADD_FAILURE() << "'" << c.text << "' was read as a number";
        } catch (const ConvertError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

} // namespace
