#include "protection/SafeMail.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

const QDate Today(2024, 12, 14);

TEST(SafeMailRules, CounterIsStoredAsBase36Pairs) {
    EXPECT_EQ(encodeBase36Pairs("1:3"), "1D1M1F");
    EXPECT_EQ(decodeBase36Pairs("1D1M1F"), "1:3");
    EXPECT_EQ(decodeBase36Pairs("1d1m1f"), "1:3");
    const std::string plain = "14-12-2024:2";
    EXPECT_EQ(decodeBase36Pairs(encodeBase36Pairs(plain)), plain);
    for (const char *bad : {"1D1", "1D!M", "ZZ", "1D 1"})
        EXPECT_EQ(decodeBase36Pairs(bad), std::nullopt) << bad;
}

// What the stored value counts for today: its count from today or a later day, nothing from an earlier day, and
// one when there is no readable value.
TEST(SafeMailRules, MailsCountedToday) {
    const struct {
        std::string stored;
        int counted;
    } cases[] = {
        {encodeBase36Pairs("14-12-2024:2"), 2},
        {encodeBase36Pairs("14-12-2024:3"), 3},
        {encodeBase36Pairs("13-12-2024:3"), 0},
        {encodeBase36Pairs("31-12-2023:7"), 0},
        {encodeBase36Pairs("15-12-2024:3"), 3},
        {encodeBase36Pairs("01-01-2030:1"), 1},
        {"", 1},
        {"1D1", 1},                               // odd length
        {"XYZW", 1},                              // a pair above 255
        {encodeBase36Pairs("14-12-2024"), 1},     // no count
        {encodeBase36Pairs("14-12-2024:-1"), 1},  // no count either
        {encodeBase36Pairs("14-12-2024:two"), 1}, // nor this
        {encodeBase36Pairs("2024-12-14:2"), 1},   // not the program's date form
        {encodeBase36Pairs("31-02-2024:2"), 1},   // no such day
        {encodeBase36Pairs("14-12-2024:2:5"), 1}, // split at the first colon: "2:5" is no count
    };
    for (const auto &c : cases)
        EXPECT_EQ(mailsCountedToday(c.stored, Today), c.counted)
            << c.stored << " = " << decodeBase36Pairs(c.stored).value_or("?");
    EXPECT_FALSE(dailyMailLimitReached(2));
    EXPECT_TRUE(dailyMailLimitReached(3));
}

// A day from an earlier value: 1, 2, 3, then the limit. The first day without a value starts at one.
TEST(SafeMailRules, ADayAllowsThreeMails) {
    std::string stored = encodeBase36Pairs("13-12-2024:3");
    int sent = 0;
    while (!dailyMailLimitReached(mailsCountedToday(stored, Today))) {
        stored = antiSpamAfterMail(mailsCountedToday(stored, Today), Today);
        ++sent;
    }
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(decodeBase36Pairs(stored), "14-12-2024:3");
    EXPECT_EQ(decodeBase36Pairs(antiSpamAfterMail(mailsCountedToday("", Today), Today)), "14-12-2024:2");
}

TEST(SafeMailRules, CopyNameAndBody) {
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(safeCopyName("an@voorbeeld.nl", at, "kluis.zvk").value(), "an@voorbeeld.nl_240305140709_kluis.zvk");
    for (const char *from : {"", "../an@voorbeeld.nl", "an/x@voorbeeld.nl", "an\\x@voorbeeld.nl", "an..b@x.nl"})
        EXPECT_FALSE(safeCopyName(from, at, "kluis.zvk").ok()) << from;
    EXPECT_EQ(safeMailBody(at), "05-03-2024 14:07:09");
}

TEST(SafeMailRules, PortOfTheSettings) {
    const struct {
        const char *text;
        int port; // 0: refused
    } cases[] = {{"25", 25}, {" 25 ", 25}, {"", 25},   {"  ", 25}, {"465", 465}, {"587", 587},
                 {"0", 0},   {"65536", 0}, {"-25", 0}, {"25a", 0}, {"2 5", 0}};
    for (const auto &c : cases) {
        const auto p = smtpPortNumber(c.text);
        EXPECT_EQ(p.ok() ? p.value() : 0, c.port) << "'" << c.text << "'";
    }
}

} // namespace
} // namespace rv
