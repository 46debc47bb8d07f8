// Both programs hold the site's passwords in memory (sup.dat keeps them in
// clear because the recorder reads them so), and a core file would write
// them to disk where others may find them. Like other programs that hold
// secrets, they turn core dumps off for themselves before anything else.
#pragma once

namespace vosk {

// No core file (the limit is 0, hard and soft) and not dumpable: no core
// even where a core pipe ignores the limit, and no other process of the
// same user may attach to read the memory. Returns false when either could
// not be set; the programs go on regardless.
bool TurnOffCoreDumps();

}  // namespace vosk
