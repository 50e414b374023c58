#pragma once

#include "vault/Vault.h"

#include <QDate>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// The group and item commands of the main window on the vault arrays. Groups are found by name and items by
// (group, item), comparing exactly; the uniqueness checks ignore letter case (GroepBestaat, ZitInGroep).

enum class TWijziging {
    Gedaan,  // the vault changed
    Leeg,    // an empty name: nothing happens
    Bestaat, // the name is taken (in any letter case): nothing changes
    Onbekend // the group or item does not exist: nothing changes
};

TWijziging VoegGroepToe(TKluis &kluis, const std::string &naam);
// Removes the group and all its items; the other items keep every field.
TWijziging VerwijderGroep(TKluis &kluis, const std::string &G);
// Renames the group and moves its items along. Keeping the name, or changing only its case, counts as Bestaat.
TWijziging HernoemGroep(TKluis &kluis, const std::string &G, const std::string &nieuw);

// Appends an empty item to group G.
TWijziging VoegItemToe(TKluis &kluis, const std::string &G, const std::string &naam);
// Removes item I of group G. The items are regrouped in the order of the groups, keeping their order within a group.
TWijziging VerwijderItem(TKluis &kluis, const std::string &G, const std::string &I);
TWijziging HernoemItem(TKluis &kluis, const std::string &G, const std::string &I, const std::string &nieuw);
// Moves item Item from group HGroep to group NGroep; Bestaat when NGroep holds an item of that name in any case.
TWijziging Verplaats(TKluis &kluis, const std::string &Item, const std::string &HGroep, const std::string &NGroep);

// A value for a one-line field or a name. Trailing CRs and LFs (a text copied from a terminal or a file usually ends
// in one) are dropped; a line break anywhere else makes the value unusable: nothing then.
std::optional<std::string> singleLine(std::string_view waarde);

// The item (G, I), or nullptr.
TItem *ZoekItem(TKluis &kluis, const std::string &G, const std::string &I);
// The names of the items of group G, in array order.
std::vector<std::string> ItemNamen(const TKluis &kluis, const std::string &G);

// Search: every item whose name, URL or user name contains tekst, ignoring letter case (Unicode too), in the order
// of the groups and, within a group, of the items. An empty text finds nothing.
struct TTreffer {
    std::string groep;
    std::string item;
};
std::vector<TTreffer> ZoekItems(const TKluis &kluis, const std::string &tekst);

// The expiry date check. The warning period is 30 days; today counts as about to expire.
enum class TDatumStand { GeenDatum, Ruim, BijnaVerlopen, Verlopen };
TDatumStand BeoordeelDatum(double VerloopDatum, const QDate &vandaag);

// CheckDatum on the shown item: marks it "gemeld" when it is (almost) expired and gives the number of the UI text to
// show (2920 expired, 2930 almost expired), or 0 when no message is due (no date, far enough, already marked, or
// messages off).
int CheckDatum(TItem &item, const QDate &vandaag, bool GDatumMelding);

} // namespace rv
