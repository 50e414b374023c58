#pragma once

#include "platform/InputInjector.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// A login sequence is written as tokens without separators:
//   <URL> <Username> <Extra> <Password>   a field of the item (names tested on their leading letters, any case)
//   [CTRL+SHIFT+ALT+KEY N]                  a key with modifiers and an optional repeat count
//   [MOUSE LEFT ABS (x,y)]                  a left click at a screen point, or REL: in the browser's client area
//   {0.5 s}                                 a pause: a number of seconds and two unit characters
// It is parsed into commands "F:URL=", "F:UNM=", "F:EXT=", "F:PWD=" (field), "K:" + the upper-cased key
// text, "P:" + the number of the pause.

enum class SequenceField { Url, UserName, Extra, Password };

struct SequenceCommand {
    enum class Kind { Field, Key, Pause };
    Kind kind = Kind::Key;
    SequenceField field = SequenceField::Url; // Field only
    std::string argument;                     // Key: the upper-cased key text; Pause: the number as written
    std::size_t position = 0;                 // where the token begins in the text, in characters from 1
    std::string token;                        // the token as written ("[TAB x]"); never holds a field value
};

// Text that is none of the three token forms: nothing of such a sequence is played.
struct SequenceFault {
    enum class Kind {
        StrayText,    // a character that begins no token (a space or line break between tokens, say)
        UnknownField, // "<...>" naming none of the four fields
        Unclosed,     // "<", "[" or "{" without its closing bracket
    };
    Kind kind = Kind::StrayText;
    std::size_t position = 0; // in characters from 1
    char opening = 0;         // Unclosed: the bracket left open
};

struct ParsedSequence {
    std::vector<SequenceCommand> commands;
    std::optional<SequenceFault> fault; // set: commands is empty
};

// Parses the whole text; always ends. Stops at the first text outside the token forms.
ParsedSequence parseSequence(std::string_view text);

// The three-letter code of a field command: "URL", "UNM", "EXT", "PWD".
std::string_view fieldCode(SequenceField field);

// The command in its text form with the value given ("F:UNM=an", "K:TAB 2", "P:0.5").
std::string commandText(const SequenceCommand &command, std::string_view value = {});

// The virtual key of a key name of a sequence ("ENTER", "TAB", "BKSP", ...); nothing for any other name.
std::optional<VirtualKey> keyByName(std::string_view upperName);

// Whether a character is one that the US layout types with Shift: "A" to "Z" and ! " # $ % & ( ) * + : < > ? @ ^ _
// { } ~. Typing asks the active layout instead; this only names the Shift wish in the debug trace.
bool inShift(char32_t c);

} // namespace rv
