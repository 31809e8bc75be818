/*
 * Checks, from tables of cases, how a comma-separated script line is split and how a field's text
 * becomes a 32-bit or 16-bit number; text that is no number gives 0, while a missing field gives
 * the word ERROR.
 */
#include "installer/ScriptField.h"

#include <gtest/gtest.h>

#include <string>

using namespace installer;

namespace {

// Fields count from 1 and keep their blanks. A comma opens another field even with nothing behind
// it, so "a,,c" has an empty second field, and "" has one empty field, not none.
TEST(ScriptField, FieldsAreTakenAsTheyStand) {
  struct Case {
    const char* line;
    int n;
    const char* field;
  };
  const Case cases[] = {
      {"1,Pellion for DOS", 1, "1"},
      {"1,Pellion for DOS", 2, "Pellion for DOS"},
      {"1,Pellion for DOS", 3, "ERROR"},
      {"no comma", 1, "no comma"},
      {"no comma", 2, "ERROR"},
      {" 4 , title ,", 2, " title "},
      {" 4 , title ,", 3, ""},
      {"a,,c", 2, ""},
      {"a,,c", 3, "c"},
      {"", 1, ""},
      {"", 2, "ERROR"},
      {",", 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptField(c.line, c.n), c.field) << '"' << c.line << "\" field " << c.n;
  }
}

// The 16-bit reading takes $FFFF as the bit pattern of -1 but refuses decimal 32768, and $FFFFFFFF
// gives 0 there although its 32-bit value is -1.
TEST(ScriptField, NumbersReadInTheScriptsSyntax) {
  struct Case {
    const char* text;
    std::int32_t asLong;
    std::int16_t asInt;
  };
  const Case cases[] = {
      {"3", 3, 3},
      {"  42", 42, 42},
      {"+7", 7, 7},
      {"-12", -12, -12},
      {"$1F", 31, 31},
      {"$ff", 255, 255},
      {"$FFFF", 65535, -1},
      {"$FFFFFFFF", -1, 0},
      {"42 ", 0, 0},  // trailing blanks are not a number
      {"4x", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {"$", 0, 0},
      {"ERROR", 0, 0},
      {"32767", 32767, 32767},
      {"32768", 32768, 0},  // beyond a 16-bit number
      {"-32768", -32768, -32768},
      {"2147483647", 2147483647, 0},
      {"2147483648", 0, 0},
      {"-2147483648", -2147483647 - 1, 0},
      {"99999999999999999999", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptLong(c.text), c.asLong) << '"' << c.text << '"';
    EXPECT_EQ(ScriptInt(c.text), c.asInt) << '"' << c.text << '"';
  }
}

}  // namespace
