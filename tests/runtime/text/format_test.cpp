#include "runtime/text/format.h"

#include <gtest/gtest.h>

using namespace rt;

TEST(Format, Numbers) {
    struct Case { double v; const char *mask; const char *want; };
    const Case cases[] = {
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {-1234.5, "#,##0", "-1,235"},
        {1234.5, "#,##0.00", "1,234.50"},
        {0.25, "0%", "25%"},
        {-5, "#,##0;(#,##0)", "(5)"},
        {0, "#,##0;(#,##0);\"zero\"", "zero"},
        {1.5, "", "1.5"},
        {1.5, "[general]", "1.5"},
        {-0.001, "#,##0", "0"},           // rounds to zero: no sign
        {12, "000", "012"},
        {1.25, "0.0#", "1.25"},
        {1.2, "0.0#", "1.2"},
        {1234.5, "$#,##0.00", "$1,234.50"},
    };
    for (const auto &c : cases) EXPECT_EQ(formatNumber(c.v, c.mask), c.want) << c.mask;
}

TEST(Format, DatesAndTimes) {
    DateTime dt{{1997, 8, 8}, {14, 5, 9, 120000}};
    EXPECT_EQ(String(dt.date, "yyyy-mm-dd"), "1997-08-08");
    EXPECT_EQ(String(dt, "dd-mmm-yyyy hh:mm:ss"), "08-Aug-1997 14:05:09");
    EXPECT_EQ(String(dt, "[shortdate] [time]"), "1997-08-08 14:05:09");
    EXPECT_EQ(String(dt, "h:mm AM/PM"), "2:05 PM");
    EXPECT_EQ(String(dt, "dddd, mmmm d, yyyy"), "Friday, August 8, 1997");
    EXPECT_EQ(String(dt, "hh:mm:ss.fff"), "14:05:09.120");
    EXPECT_EQ(String(dt), "1997-08-08 14:05:09");
    EXPECT_EQ(String(1234567L, "#,##0"), "1,234,567");
    EXPECT_EQ(String(dt.date, "[general]"), "1997-08-08");
    EXPECT_EQ(numberText(0.1), "0.1");
    EXPECT_EQ(numberText(1e20), "1e+20");
}

// The default date-time form has a short way of its own; it must write what
// the mask reader writes for the same mask (given here in capitals, which
// takes the mask reader).
TEST(Format, DefaultDateTimeFormMatchesTheMaskReader) {
    const DateTime cases[] = {
        {{1970, 1, 1}, {0, 0, 0, 0}},      // the first library time stamp
        {{2106, 2, 7}, {6, 28, 15, 0}},    // the last one
        {{1997, 12, 31}, {23, 59, 59, 999999}},
        {{5, 3, 4}, {1, 2, 3, 0}},         // a year of one digit is padded
    };
    for (const auto &dt : cases)
        EXPECT_EQ(formatDateTime(dt, kDateTimeMask), formatDateTime(dt, "YYYY-MM-DD HH:MM:SS"));
    EXPECT_EQ(formatDateTime(cases[2], kDateTimeMask), "1997-12-31 23:59:59");
}

TEST(Format, ParsesTheFormsItWrites) {
    auto dt = parseDateTime("1997-08-08 14:05:09");
    ASSERT_TRUE(dt);
    EXPECT_EQ(*dt, (DateTime{{1997, 8, 8}, {14, 5, 9, 0}}));
    EXPECT_EQ(parseDateTime("08/09/1997 2:05 PM")->time.hour, 14);
    EXPECT_EQ(parseDate("08-Aug-1997")->month, 8);
    EXPECT_FALSE(parseDate("1997-02-30"));
    EXPECT_FALSE(parseDateTime("1997-08-08 25:00"));
    EXPECT_FALSE(parseDate("garbage"));
    const DateTime billennium{{2001, 9, 9}, {1, 46, 40, 0}};
    EXPECT_EQ(billennium.toUnix(), 1000000000);
    EXPECT_EQ(DateTime::fromUnix(1000000000), billennium);
}
