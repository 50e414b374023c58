#pragma once

namespace rv {

// Run first thing in main: no core dumps (a dump would hold every secret in the clear) and no tracing or memory
// reading by other processes of the same user. Pages holding secrets are kept out of swap by Secret itself.
void hardenProcess();

} // namespace rv
