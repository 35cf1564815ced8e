/*
 * Checks the path from key script text to the strings a program reads as keys. ParseKeyScript
 * turns tokens into steps of a wait, a key or a named shot; ScriptKeyboard plays them against a
 * clock, giving at most one key per Inkey call and an empty string when nothing is due. The clock
 * is a VirtualClock that moves only when a test advances it, so both sides of a deadline can be
 * tried exactly. Bad scripts raise a StartError that gives the token and its place. The line
 * editor for typed answers and the plain key queue are tested here too.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/errors.h"

namespace platform {
namespace {

std::string ext(int scan_code) { return ExtendedKey(scan_code); }

struct TokenCase {
    char const* name;
    char const* script;
    std::vector<std::string> keys;
};

// Scan codes are written as plain numbers, so a wrong named constant cannot hide behind itself. A
// Ctrl letter becomes its place in the alphabet: C is 3, N is 14 (0x0e), X is 24 (0x18). An Alt
// letter follows its place on the keyboard instead, so Alt-Q is 16 and Alt-A is 30. Letter case
// makes no difference in either.
std::vector<TokenCase> const TokenCases = {
    {"Printable", "a Z 5 ? < \"", {"a", "Z", "5", "?", "<", "\""}},
    {"PlainNames", "<Enter> <Esc> <Tab> <Bksp> <Space>", {"\r", "\x1b", "\t", "\b", " "}},
    {"NamesIgnoreCase", "<enter> <ESC> <pgdn>", {"\r", "\x1b", ext(81)}},
    {"Movement", "<Up> <Down> <Left> <Right> <PgUp> <PgDn> <Home> <End> <Ins> <Del>",
     {ext(72), ext(80), ext(75), ext(77), ext(73), ext(81), ext(71), ext(79), ext(82), ext(83)}},
    {"FunctionKeys", "<F1> <F7> <F10> <S-F1> <S-F10> <C-F2> <A-F3>",
     {ext(59), ext(65), ext(68), ext(84), ext(93), ext(95), ext(106)}},
    {"CtrlMovement", "<C-PgUp> <C-PgDn> <C-Home> <C-End> <C-Left> <C-Right>",
     {ext(132), ext(118), ext(119), ext(117), ext(115), ext(116)}},
    {"AltLetters", "<A-q> <A-P> <A-a> <A-L> <A-z> <A-M> <A-X> <A-S>",
     {ext(16), ext(25), ext(30), ext(38), ext(44), ext(50), ext(45), ext(31)}},
    {"AltDigits", "<A-1> <A-9> <A-0>", {ext(120), ext(128), ext(129)}},
    {"CtrlLetters", "<C-c> <C-N> <C-x>", {"\x03", "\x0e", "\x18"}},
    {"QuotedText", "\"ab c\" x", {"a", "b", " ", "c", "x"}},
    {"AcrossLines", "a\n\tb\r\n<Enter>", {"a", "b", "\r"}},
};

// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(TokenCase const& c, std::ostream* os) { *os << c.name; }

class KeyTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(KeyTokens, MapToClassicKeys) {
    std::vector<std::string> keys;
    for (ScriptStep const& step : ParseKeyScript(GetParam().script)) {
        EXPECT_EQ(step.wait_s, 0);
        keys.push_back(step.key);
    }
    EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Script, KeyTokens, testing::ValuesIn(TokenCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(KeyScript, WaitsAddUpBeforeTheNextKeyAndTrailingWaitsStay) {
    // Waits in a row are summed into the step that follows: 2 + 0.5 gives 2.5 before "a". The last
    // wait has no key after it and becomes a step of its own with an empty key.
    std::vector<ScriptStep> const steps = ParseKeyScript("<wait 2> <wait .5> a <WAIT 1.25> <Esc> <wait 3>");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].wait_s, 2.5);
    EXPECT_EQ(steps[0].key, "a");
    EXPECT_EQ(steps[1].wait_s, 1.25);
    EXPECT_EQ(steps[1].key, "\x1b");
    EXPECT_EQ(steps[2].wait_s, 3);
    EXPECT_EQ(steps[2].key, "");
}

TEST(KeyScript, BadTokensNameThemselvesAndWhere) {
    struct Case {
        char const* script;
        char const* message;
    };
    // Lines and columns count from 1 and point at the start of the token, not at the character
    // that is wrong: in the second case two blanks put abc at column 3. Several letters without
    // quotes are one unknown token, not several keys. Control characters appear in caret form,
    // escape as ^[.
    Case const cases[] = {
        {"a <Foo> b", "key script: unknown token <Foo> at line 1 column 3"},
        {"a\n  abc", "key script: unknown token abc at line 2 column 3"},
        {"<wait x>", "key script: bad wait <wait x> at line 1 column 1"},
        {"<wait -1>", "key script: bad wait <wait -1> at line 1 column 1"},
        {"<Enter", "key script: unclosed token <Enter at line 1 column 1"},
        {"\"abc", "key script: unclosed text \"abc at line 1 column 1"},
        {"<A-#>", "key script: unknown token <A-#> at line 1 column 1"},
        {"<F11>", "key script: unknown token <F11> at line 1 column 1"},
        {"a <shot>", "key script: bad shot <shot> at line 1 column 3"},
        {"<shot a.b>", "key script: bad shot <shot a.b> at line 1 column 1"},
        {"<shot ../x>", "key script: bad shot <shot ../x> at line 1 column 1"},
        {"<shot a b>", "key script: bad shot <shot a b> at line 1 column 1"},
        {"<\x1b[2J>", "key script: unknown token <^[[2J> at line 1 column 1"},
    };
    for (Case const& c : cases) {
        try {
            ParseKeyScript(c.script);
            // Records the failure and goes on, so one accepted script does not hide the cases
            // after it.
            ADD_FAILURE() << c.script;
        } catch (StartError const& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ScriptKeyboard, DeliversOneKeyPerReadAfterItsWait) {
    VirtualClock clock("2024-01-01 12:00:00");
    ScriptKeyboard keys("x <wait 1> \"ab\" <wait 0.5>", clock);
    EXPECT_EQ(keys.Inkey(), "x");
    EXPECT_EQ(keys.Inkey(), "");
    // 0.99 seconds stop just short of the wait and the next 0.01 completes it. Both letters of the
    // quoted text are then due, but they still take one read each.
    clock.Advance(0.99);
    EXPECT_EQ(keys.Inkey(), "");
    clock.Advance(0.01);
    EXPECT_EQ(keys.Inkey(), "a");
    EXPECT_EQ(keys.Inkey(), "b");
    EXPECT_FALSE(keys.Finished());
    // A tick is a hundredth of a second: 49 of them make 0.49, still inside the closing wait of
    // 0.5, and the fiftieth completes it. Until then the keyboard is not finished, although no key
    // is left.
    for (int i = 0; i < 49; ++i) clock.Tick();
    EXPECT_EQ(keys.Inkey(), "");
    EXPECT_FALSE(keys.Finished());
    clock.Tick();
    EXPECT_EQ(keys.Inkey(), "");
    EXPECT_TRUE(keys.Finished());
}

TEST(ScriptKeyboard, AWaitRunsFromTheKeyBefore) {
    VirtualClock clock("2024-01-01 12:00:00");
    ScriptKeyboard keys("a <wait 2> b", clock);
    clock.Advance(5);   // the program was busy before reading the first key
    EXPECT_EQ(keys.Inkey(), "a");
    // "a" was handed over at second 5, so "b" is due at 7. Counted from the start of the script it
    // would already have been due at 2.
    clock.Advance(1);
    EXPECT_EQ(keys.Inkey(), "");
    clock.Advance(1);
    EXPECT_EQ(keys.Inkey(), "b");
}

TEST(KeyScript, ShotsKeepTheirPlaceAndName) {
    // A shot is a step of its own, with the flag set and its name stored where a key would be. It
    // takes up the waits before it just as a key does, here the 2 seconds before "after".
    std::vector<ScriptStep> const steps = ParseKeyScript("F <SHOT menu-1_b> <wait 2> <shot after> x");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_FALSE(steps[0].shot);
    EXPECT_TRUE(steps[1].shot);
    EXPECT_EQ(steps[1].key, "menu-1_b");
    EXPECT_EQ(steps[2].wait_s, 2);
    EXPECT_EQ(steps[2].key, "after");
    EXPECT_EQ(steps[3].key, "x");
}

TEST(ScriptKeyboard, TakesAShotAtTheReadAfterTheKeyBefore) {
    VirtualClock clock("2024-01-01 12:00:00");
    ScriptKeyboard keys("F <shot open> <Esc> <wait 1> <shot later>", clock);
    std::vector<std::string> shots;
    // Set before the first read, because shots are taken inside Inkey.
    keys.SetShotTaker([&](std::string const& name) { shots.push_back(name); });
    EXPECT_EQ(keys.Inkey(), "F");
    EXPECT_TRUE(shots.empty());              // the menu is not drawn yet
    EXPECT_EQ(keys.Inkey(), "\x1b");         // the menu reads: shot, then its key
    EXPECT_EQ(shots, std::vector<std::string>{"open"});
    // The wait holds back a shot as it would a key. Once the second has passed, the next read
    // takes the shot and still returns an empty string, since no key follows.
    EXPECT_EQ(keys.Inkey(), "");
    clock.Advance(1);
    EXPECT_EQ(keys.Inkey(), "");
    EXPECT_EQ(shots, (std::vector<std::string>{"open", "later"}));
    EXPECT_TRUE(keys.Finished());
}

TEST(ScriptKeyboard, AQuotedTextCostsAboutItsOwnSize) {
    VirtualClock clock("2024-01-01 12:00:00");
    std::string const text(200000, 'k');
    ScriptKeyboard keys("<wait 1> \"" + text + "\" z", clock);
    // Leaves 1000 bytes for everything but the text itself. One ScriptStep for each of the 200000
    // characters would take many times that.
    EXPECT_LT(keys.Footprint(), text.size() + 1000);
    EXPECT_EQ(keys.Inkey(), "");
    clock.Advance(1);
    std::string typed;
    // No wait stands between the quoted text and z, so the first empty read comes only at the end
    // of the script.
    for (std::string key = keys.Inkey(); !key.empty(); key = keys.Inkey()) typed += key;
    EXPECT_EQ(typed, text + "z");
    EXPECT_TRUE(keys.Finished());
}

TEST(KeyScript, AHostileTokenIsEscapedAndCutInItsMessage) {
    // Printed raw, this sequence would set a terminal's title. The message has to show it in caret
    // form and shorten the 5000 letters, yet keep the start of the token and its position.
    std::string const script = "<\x1b]0;owned\x07" + std::string(5000, 'A') + ">";
    try {
        ParseKeyScript(script);
        FAIL() << "accepted";
    } catch (StartError const& e) {
        std::string const message = e.what();
        EXPECT_EQ(message.find('\x1b'), std::string::npos);
        EXPECT_EQ(message.find('\x07'), std::string::npos);
        EXPECT_NE(message.find("<^[]0;owned^G"), std::string::npos) << message;
        EXPECT_LT(message.size(), 260u);
        EXPECT_NE(message.find("... at line 1 column 1"), std::string::npos) << message;
    }
}

TEST(EditAnswer, BackspaceEscapeAndPrintableKeys) {
    // Key 8 is backspace, harmless on an empty answer, and 27 clears the whole answer. Tab,
    // carriage return and 127 change nothing. '\xe9' is negative where char is signed, so a plain
    // comparison with the blank would wrongly turn it away.
    struct Case {
        std::string_view before;
        char key;
        std::string_view after;
    } const cases[] = {
        {"AB", 'c', "ABc"},    {"AB", ' ', "AB "}, {"AB", 8, "A"},  {"", 8, ""},
        {"AB", 27, ""},        {"AB", 127, "AB"},  {"AB", 9, "AB"}, {"AB", '\r', "AB"},
        {"AB", '\xe9', "AB\xe9"},                 // high characters are typed too
        {"ABCD", 'E', "ABCD"},                     // at the longest answer
    };
    for (Case const& c : cases) {
        std::string answer(c.before);
        // The limit of 4 matters only to the "ABCD" case, where a fifth character is ignored.
        EditAnswer(answer, c.key, 4);
        EXPECT_EQ(answer, c.after) << c.before << " + " << int(c.key);
    }
}

TEST(QueueKeyboard, FirstInFirstOut) {
    QueueKeyboard keys;
    keys.Push("a");
    keys.Push(ExtendedKey(scan::F1));
    EXPECT_EQ(keys.Inkey(), "a");
    EXPECT_EQ(keys.Inkey(), ext(59));
    EXPECT_EQ(keys.Inkey(), "");
    EXPECT_TRUE(keys.Empty());
}

}  // namespace
}  // namespace platform
