// Number texts of the read-out, through the pure formatting function.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "../CommandOutput.h"
#include "../ParamName.h"
#include "../TempDir.h"

#include <rot3d/components/NumLab.h>

namespace {

using rot3d::numlab::FormatNumber;
using rot3d::numlab::TDisplay;
using enum rot3d::numlab::TDisplay;

// The text handed to FormatNumber for values that dtHex and dtZeroInt cannot show. Rows that
// expect an overflow name this same constant.
const std::string Overflow = "*********";

// One row of the tables: the arguments of FormatNumber that vary, and the exact text expected. The
// separator and the overflow text are the same for all rows.
struct FormatCase {
  TDisplay Display;
  int Precision;
  double Value;
  std::string Text;
};

// GoogleTest finds this function by the type of its argument and uses it to describe the row when
// a test fails.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << "display " << static_cast<int>(c.Display) << ", precision " << c.Precision << ", value " << c.Value
      << " -> \"" << c.Text << "\"";
}

// dtFixP_P2_0_8: the format, the precision and the value.
std::string FormatCaseName(const testing::TestParamInfo<FormatCase>& info) {
  // Names must differ within one instantiation and may hold only letters, digits and underscores.
  // The expected text is not part of the name, so a row that repeats display, precision and value
  // of another in its table would clash with it.
  const FormatCase& c = info.param;
  return std::string(rot3d::platform::EnumName(c.Display)) + "_P" + rot3d::testing::NumberName(c.Precision) + "_" +
         rot3d::testing::NumberName(c.Value);
}

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, GivesTheText) {
  const FormatCase& c = GetParam();
  // The separator is passed in, so these results do not depend on the locale of the process.
  EXPECT_EQ(FormatNumber(c.Value, c.Display, c.Precision, '.', Overflow), c.Text);
}

// The worked examples; dtInt ignores Precision, so its rows run with several.
INSTANTIATE_TEST_SUITE_P(Examples, FormatTable,
                         testing::Values(FormatCase{dtFloat, 2, 170, "1.7E2"},          //
                                         FormatCase{dtFloat, 2, 15, "15"},              //
                                         FormatCase{dtFloat, 2, 0.8, "0.8"},            //
                                         FormatCase{dtFloat, 0, 3.25, "3.3"},           //
                                         FormatCase{dtFixP, 2, 0.8, "0.80"},            //
                                         FormatCase{dtFixP, 2, 0.125, "0.13"},          //
                                         FormatCase{dtFixP, 2, -0.004, "0.00"},         //
                                         FormatCase{dtExp, 2, 170, "1.7E+002"},         //
                                         FormatCase{dtExp, 2, -5, "-5.0E+000"},         //
                                         FormatCase{dtHex, 2, 255, "FF"},               //
                                         FormatCase{dtHex, 4, 255, "00FF"},             //
                                         FormatCase{dtHex, 2, 256, "00"},               //
                                         FormatCase{dtHex, 2, -1, "FF"},                //
                                         FormatCase{dtHex, 2, 10.5, "0A"},              //
                                         FormatCase{dtZeroInt, 3, -7, "-007"},          //
                                         FormatCase{dtZeroInt, 2, 2.5, "02"},           //
                                         FormatCase{dtZeroInt, 2, 3.5, "04"},           //
                                         FormatCase{dtInt, 0, 2.5, "3"},                //
                                         FormatCase{dtInt, 7, 2.5, "3"},                //
                                         FormatCase{dtInt, 0, -2.5, "-3"},              //
                                         FormatCase{dtInt, 15, -2.5, "-3"},             //
                                         FormatCase{dtInt, 2, 170, "170"},              //
                                         FormatCase{dtInt, 15, 170, "170"}),
                         FormatCaseName);

// dtHex and dtZeroInt take values from -2147483648 to 2147483647, and the limits apply before
// rounding: -2147483648.5 is refused although its tie would round to the even -2147483648. In
// contrast, -2147483647.5 lies inside and may round to the limit.
INSTANTIATE_TEST_SUITE_P(
    RangeTest, FormatTable,
    testing::Values(FormatCase{dtHex, 2, 2147483648.0, Overflow},          //
                    FormatCase{dtZeroInt, 2, 2147483648.0, Overflow},      //
                    FormatCase{dtHex, 8, -2147483648.5, Overflow},         //
                    FormatCase{dtZeroInt, 0, -2147483649.0, Overflow},     //
                    FormatCase{dtHex, 8, 2147483647.5, Overflow},          //
                    FormatCase{dtHex, 8, 2147483647.0, "7FFFFFFF"},        //
                    FormatCase{dtHex, 8, -2147483648.0, "80000000"},       //
                    FormatCase{dtZeroInt, 0, -2147483648.0, "-2147483648"},  //
                    FormatCase{dtZeroInt, 0, 2147483647.0, "2147483647"},  //
                    // ties to even may reach the lower limit itself
                    FormatCase{dtZeroInt, 0, -2147483647.5, "-2147483648"},  //
                    FormatCase{dtZeroInt, 0, 2147483646.5, "2147483646"}),
                         FormatCaseName);

// dtZeroInt and dtHex round a tie to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, where
// dtInt gives 3 and 4. A result of zero has no minus sign: -0.5 is "0". In hex a negative result
// shows as two's complement, so -1.5 becomes -2 and then FFFFFFFE.
INSTANTIATE_TEST_SUITE_P(
    TiesToEven, FormatTable,
    testing::Values(FormatCase{dtZeroInt, 1, 2.5, "2"},   //
                    FormatCase{dtZeroInt, 1, 3.5, "4"},   //
                    FormatCase{dtZeroInt, 1, -2.5, "-2"},  //
                    FormatCase{dtZeroInt, 1, -3.5, "-4"},  //
                    FormatCase{dtZeroInt, 1, -0.5, "0"},   //
                    FormatCase{dtZeroInt, 0, 0, "0"},      //
                    FormatCase{dtZeroInt, 1, 2.6, "3"},    //
                    FormatCase{dtHex, 2, 2.5, "02"},       //
                    FormatCase{dtHex, 2, 3.5, "04"},       //
                    FormatCase{dtHex, 8, -0.5, "00000000"},  //
                    FormatCase{dtHex, 8, -1.5, "FFFFFFFE"}),
                         FormatCaseName);

// Precision is the number of hex digits, and the low ones are kept: 0x12345 with 3 digits is
// "345", and 0 digits give an empty text. Above 8 it counts as 8. The range is that of a signed
// 32-bit integer, so 3054198966 overflows although it would fit in eight hex digits.
INSTANTIATE_TEST_SUITE_P(HexDigits, FormatTable,
                         testing::Values(FormatCase{dtHex, 0, 255, ""},              //
                                         FormatCase{dtHex, 15, 255, "000000FF"},     //
                                         FormatCase{dtHex, 9, -1, "FFFFFFFF"},       //
                                         FormatCase{dtHex, 8, 3054198966.0, Overflow},  //
                                         FormatCase{dtHex, 3, 0x12345, "345"},       //
                                         FormatCase{dtHex, 8, 0xABCDEF, "00ABCDEF"}),
                         FormatCaseName);

// The decimal displays round a tie away from zero, and a value that rounds to zero loses its sign:
// -0.5 is "-1" but -0.4 is "0". Rounding can carry into a new digit: 9.96 with one decimal becomes
// "10.0", and in dtExp with two digits the carry raises the exponent, giving "1.0E+001".
INSTANTIATE_TEST_SUITE_P(
    HalfAwayFromZero, FormatTable,
    testing::Values(FormatCase{dtInt, 0, 2.5, "3"},          //
                    FormatCase{dtInt, 0, 3.5, "4"},          //
                    FormatCase{dtInt, 0, 0.5, "1"},          //
                    FormatCase{dtInt, 0, -0.5, "-1"},        //
                    FormatCase{dtInt, 0, -0.4, "0"},         //
                    FormatCase{dtFixP, 0, 2.5, "3"},         //
                    FormatCase{dtFixP, 0, 0.49, "0"},        //
                    FormatCase{dtFixP, 2, 0.005, "0.01"},    //
                    FormatCase{dtFixP, 2, -0.005, "-0.01"},  //
                    FormatCase{dtFixP, 2, 0.0049, "0.00"},   //
                    FormatCase{dtFixP, 1, 9.96, "10.0"},     //
                    FormatCase{dtFixP, 3, -0.0004, "0.000"},  //
                    FormatCase{dtFixP, 2, -0.0, "0.00"},     //
                    FormatCase{dtFloat, 2, 9.99, "10"},      //
                    FormatCase{dtFloat, 2, -0.125, "-0.13"},  //
                    FormatCase{dtExp, 2, 9.96, "1.0E+001"},   //
                    FormatCase{dtExp, 2, -0.00995, "-1.0E-002"}),
                         FormatCaseName);

// The last digit shown is rounded on the 18-digit expansion: 10.000000000000083 is
// 10.00000000000008348877... exactly, 10.0000000000000835 to 18 digits, so 15 decimals
// round up although the exact value lies below the half.
INSTANTIATE_TEST_SUITE_P(
    EighteenDigits, FormatTable,
    testing::Values(FormatCase{dtFixP, 15, 1234567.1, "1234567.100000000090000"},  //
                    FormatCase{dtFixP, 15, 10.000000000000083, "10.000000000000084"},  //
                    FormatCase{dtFixP, 15, 0.1, "0.100000000000000"},              //
                    FormatCase{dtFixP, 0, 999999999999999872.0, "999999999999999872"},  //
                    FormatCase{dtFixP, 2, 999999999999999872.0, "999999999999999872.00"},  //
                    FormatCase{dtFixP, 2, 1e18, "1E18"},                           //
                    FormatCase{dtFixP, 15, -1.5e18, "-1.5E18"},                    //
                    FormatCase{dtFixP, 2, 1234567890123456789e3, "1.23456789012345677E21"},  //
                    FormatCase{dtInt, 0, 1e18, "1E18"},                            //
                    FormatCase{dtInt, 0, 123456789012345678.0, "123456789012345680"},  //
                    FormatCase{dtFloat, 15, 1234567.1, "1234567.1"},               //
                    FormatCase{dtFloat, 15, 0.1, "0.1"},                           //
                    FormatCase{dtExp, 15, 1234567.1, "1.23456710000000E+006"}),
                         FormatCaseName);

// For dtFloat, Precision counts significant digits, with at least two: 2.25 at precision 1 is
// "2.3". Trailing zeros are dropped. A number with more digits before the point than the precision
// goes to the exponent form, so 100 is "100" at 3 but "1E2" at 2. Small numbers stay in plain form
// down to 0.0001, while 0.00001 becomes "1E-5".
INSTANTIATE_TEST_SUITE_P(
    GeneralForm, FormatTable,
    testing::Values(FormatCase{dtFloat, 2, 0, "0"},                //
                    FormatCase{dtFloat, 2, -0.0, "0"},             //
                    FormatCase{dtFloat, 3, 123, "123"},            //
                    FormatCase{dtFloat, 3, 1234, "1.23E3"},        //
                    FormatCase{dtFloat, 3, 100, "100"},            //
                    FormatCase{dtFloat, 2, 100, "1E2"},            //
                    FormatCase{dtFloat, 2, -170, "-1.7E2"},        //
                    FormatCase{dtFloat, 2, 0.0001, "0.0001"},      //
                    FormatCase{dtFloat, 2, 0.00012, "0.00012"},    //
                    FormatCase{dtFloat, 2, 0.00001, "1E-5"},       //
                    FormatCase{dtFloat, 15, 1.5e-10, "1.5E-10"},   //
                    FormatCase{dtFloat, 15, 1e100, "1E100"},       //
                    FormatCase{dtFloat, 1, 2.25, "2.3"},           //
                    FormatCase{dtFloat, 4, 12.5, "12.5"}),
                         FormatCaseName);

// For dtExp, Precision counts all digits of the mantissa, again with at least two, and zeros are
// kept: 1e-5 at 3 is "1.00E-005". The exponent has a sign and three digits. 5e-324 is stored as
// the smallest double, about 4.94E-324, so two digits show 4.9 and not 5.0.
INSTANTIATE_TEST_SUITE_P(
    ScientificForm, FormatTable,
    testing::Values(FormatCase{dtExp, 2, 0, "0.0E+000"},              //
                    FormatCase{dtExp, 0, 0, "0.0E+000"},              //
                    FormatCase{dtExp, 5, -0.0, "0.0000E+000"},        //
                    FormatCase{dtExp, 3, 1e-5, "1.00E-005"},          //
                    FormatCase{dtExp, 2, 1.5e300, "1.5E+300"},        //
                    FormatCase{dtExp, 2, 5e-324, "4.9E-324"},         //
                    FormatCase{dtExp, 15, 123456, "1.23456000000000E+005"}),
                         FormatCaseName);

// For dtFixP, Precision counts the digits after the point, and they are filled with zeros: 1000 at
// 1 is "1000.0". At 0 the separator goes as well, so 0.8 is rounded to "1".
INSTANTIATE_TEST_SUITE_P(
    FixedForm, FormatTable,
    testing::Values(FormatCase{dtFixP, 0, 0, "0"},                 //
                    FormatCase{dtFixP, 0, 0.8, "1"},               //
                    FormatCase{dtFixP, 15, 0, "0.000000000000000"},  //
                    FormatCase{dtFixP, 3, 0.0123, "0.012"},        //
                    FormatCase{dtFixP, 2, -12.345, "-12.35"},      //  -12.3450000000000006 to 18 digits
                    FormatCase{dtFixP, 1, 1000, "1000.0"}),
                         FormatCaseName);

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The decimal displays name the value, with a sign for negative infinity but none for a negated
// NaN. dtHex and dtZeroInt have no such names and return the overflow text, as for a number out of
// range.
INSTANTIATE_TEST_SUITE_P(NotFinite, FormatTable,
                         testing::Values(FormatCase{dtFloat, 2, Inf, "INF"},      //
                                         FormatCase{dtFixP, 2, -Inf, "-INF"},     //
                                         FormatCase{dtExp, 2, Inf, "INF"},        //
                                         FormatCase{dtInt, 0, -Inf, "-INF"},      //
                                         FormatCase{dtFloat, 2, NaN, "NAN"},      //
                                         FormatCase{dtFixP, 2, NaN, "NAN"},       //
                                         FormatCase{dtExp, 2, -NaN, "NAN"},       //
                                         FormatCase{dtInt, 0, NaN, "NAN"},        //
                                         FormatCase{dtHex, 8, Inf, Overflow},     //
                                         FormatCase{dtHex, 8, NaN, Overflow},     //
                                         FormatCase{dtZeroInt, 2, -Inf, Overflow},  //
                                         FormatCase{dtZeroInt, 2, NaN, Overflow}),
                         FormatCaseName);

// Precision outside 0..15 is limited, as the Precision setter does.
INSTANTIATE_TEST_SUITE_P(PrecisionLimits, FormatTable,
                         testing::Values(FormatCase{dtFixP, 20, 0.5, "0.500000000000000"},  //
                                         FormatCase{dtFixP, -3, 0.5, "1"},                  //
                                         FormatCase{dtZeroInt, 40, 1, "000000000000001"}),
                         FormatCaseName);

// The separator appears only where digits follow it: 170 in dtFloat and 2.5 in dtInt come out
// without one. In the exponent forms it stands in the mantissa, as in "1,23E3".
TEST(FormatNumber, WritesTheGivenDecimalSeparator) {
  EXPECT_EQ(FormatNumber(3.25, dtFloat, 0, ',', Overflow), "3,3");
  EXPECT_EQ(FormatNumber(170, dtFloat, 3, ',', Overflow), "170");
  EXPECT_EQ(FormatNumber(1234, dtFloat, 3, ',', Overflow), "1,23E3");
  EXPECT_EQ(FormatNumber(0.00012, dtFloat, 2, ',', Overflow), "0,00012");
  EXPECT_EQ(FormatNumber(0.8, dtFixP, 2, ',', Overflow), "0,80");
  EXPECT_EQ(FormatNumber(170, dtExp, 2, ',', Overflow), "1,7E+002");
  EXPECT_EQ(FormatNumber(2.5, dtInt, 2, ',', Overflow), "3");
}

// 1e10 lies above 2147483647, so both calls overflow. The caller's text comes back unchanged,
// whatever the precision, and an empty one gives an empty result.
TEST(FormatNumber, OverflowIndicatorIsTheCallersText) {
  EXPECT_EQ(FormatNumber(1e10, dtHex, 8, '.', "ovl"), "ovl");
  EXPECT_EQ(FormatNumber(1e10, dtZeroInt, 8, '.', ""), "");
}

TEST(DecimalSeparator, IsThePointInTheClassicLocale) {
  // With a null name setlocale only reports the current locale. The result is copied because a
  // later call may overwrite the text it points to; the copy serves to restore the locale, which
  // is shared by the whole process.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(rot3d::numlab::DecimalSeparator(), '.');
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// A locale with a decimal comma, compiled by localedef from the system's locale sources
// (Debian's locales package) into a folder of its own, which LOCPATH names while it lives.
class TCommaLocale {
 public:
  // Both the folder that localedef writes and the name given to setlocale, which looks for a
  // folder of that name under LOCPATH.
  static constexpr const char* Name = "de_DE.ISO-8859-1";

  TCommaLocale() {
    // The path contains a slash, so localedef writes to that folder and not to the system's locale
    // archive. Its output is kept because a failure shows only later, when setlocale finds no such
    // locale.
    FOutput = rot3d::testing::CommandOutput("localedef -i de_DE -f ISO-8859-1 '" + FDir / Name + "'");
    // Copied into a string, since setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("LOCPATH")) FOldPath = old;
    ::setenv("LOCPATH", FDir.Path().c_str(), 1);
  }
  // Runs before the members are destroyed, so LOCPATH stops naming the folder while FDir still
  // exists. A variable that was unset before is removed again and not left empty.
  ~TCommaLocale() {
    if (FOldPath)
      ::setenv("LOCPATH", FOldPath->c_str(), 1);
    else
      ::unsetenv("LOCPATH");
  }
  // A copy would restore LOCPATH a second time, perhaps while the other object still needs it.
  TCommaLocale(const TCommaLocale&) = delete;
  TCommaLocale& operator=(const TCommaLocale&) = delete;

  const std::string& LocaledefOutput() const { return FOutput; }

 private:
  rot3d::testing::TempDir FDir;
  std::string FOutput;
  // Empty when LOCPATH was not set, which differs from a LOCPATH set to an empty text.
  std::optional<std::string> FOldPath;
};

TEST(DecimalSeparator, FollowsTheNumericLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  // Must come before setlocale, which can find the locale only once it is compiled and LOCPATH
  // names its folder.
  TCommaLocale comma;
  // On failure setlocale returns null and leaves the locale as it was, so the test can end here
  // without restoring it.
  ASSERT_TRUE(std::setlocale(LC_NUMERIC, TCommaLocale::Name))
      << "no locale " << TCommaLocale::Name << " (localedef needs the locales package): "
      << comma.LocaledefOutput();
  EXPECT_EQ(rot3d::numlab::DecimalSeparator(), ',');
  // The label takes no separator from the test: its text must pick up the comma from the locale by
  // itself. Its initial settings show 0.8 with two decimals.
  rot3d::numlab::TNumLab lab(nullptr);
  lab.SetValue(0.8);
  EXPECT_EQ(lab.NumberText(), "0,80");
  // Restored while comma still lives, so the process leaves the locale before its folder goes.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // The same function gave a comma above, so it must follow each change of locale and not keep its
  // first answer. This expects the saved locale to use a point.
  EXPECT_EQ(rot3d::numlab::DecimalSeparator(), '.');
}

}  // namespace
