#pragma once

#include "base/Result.h"
#include "vault/Vault.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// The date text of a day count: "dd-mm-yyyy"; day 0 is "30-12-1899". A day outside the years 1..9999 gives the
// text of day 0.
std::string dateText(double expiryDate);

// Reads "d-m-yyyy" (one or two digits for day and month, four for the year); nothing when it is not a valid date.
std::optional<double> parseDate(std::string_view text);

// Something the reader passed over or could not take as it stood; reading goes on after each.
struct ReadNotice {
    enum Kind {
        InvalidDate,           // the item keeps no expiry date
        ItemWithoutGroup,      // an item before the first group; it belongs to no group
        NotesWithoutItem,      // a notes block before the first item; its lines are passed over
        DuplicateGroupsMerged, // groups of the same name were kept as one; group lists those names, ", " between
    };
    Kind kind;
    int line;          // line number, from 1
    std::string group; // the item's group and name where known
    std::string item;
};

// The record text of the vault: the header and miscellaneous block, then the groups in sorted order, each with its
// items in sorted order. Sorts the vault's arrays in place. When chosenGroups is given (an export of chosen
// groups), a group is written once for every equal name in it; otherwise every group name is written once.
// Every line ends at the first CR or LF, so a value that holds one cannot be written: the writer then fails with
// ErrorCode::LineBreak and a detail naming the place ("group / item / tag", the group name alone, "Pincode" or
// "FileName" and the path).
Result<std::string> writeRecordText(Vault &vault, std::string_view currentVersion,
                                    const std::vector<std::string> *chosenGroups = nullptr);

// A little more than the length of the record text of the vault (with every group written once).
size_t recordTextSize(const Vault &vault);

// The same text handed out in pieces of some tens of kilobytes, so that a large vault is never held whole. After a
// failure the pieces handed out so far are an incomplete text: the receiver drops them.
Status writeRecordText(Vault &vault, std::string_view currentVersion, const std::vector<std::string> *chosenGroups,
                       const std::function<void(std::string_view)> &output);

// Reads a record text into the vault, replacing its groups and items. The PIN changes only when the text carries
// one of at least four characters. Lines end at CR, LF or CR LF. Groups of the same name are kept as one (see
// mergeDuplicateGroups), which the last report says.
std::vector<ReadNotice> readRecordText(std::string_view text, Vault &vault);

// Whether the text has a "<Header>" line (in any letter case), as every record text written by a program has.
bool hasHeaderLine(std::string_view text);

// Names as one text, ", " between them.
std::string joinNames(const std::vector<std::string> &names);

// Splits a text into lines at every CR, LF or CR LF. A final line break does not start another line.
std::vector<std::string_view> splitLines(std::string_view text);

} // namespace rv
