#pragma once

#include <string>
#include <vector>

namespace rv::test {

// What several fakes were asked to do, in order, as short lines ("key C+9", "sleep 200"): one record shows how the
// calls to different ports interleave.
using Journal = std::vector<std::string>;

inline void note(Journal *journal, std::string line) {
    if (journal) journal->push_back(std::move(line));
}

} // namespace rv::test
