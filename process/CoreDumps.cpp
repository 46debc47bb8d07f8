#include "process/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace vosk {

bool TurnOffCoreDumps() {
    const rlimit none{0, 0};
    bool limited = setrlimit(RLIMIT_CORE, &none) == 0;
    bool undumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

}  // namespace vosk
