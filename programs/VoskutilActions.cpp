#include "programs/VoskutilActions.h"

#include <memory>

#include "rates/BandRateEditor.h"
#include "rates/RateFileMaker.h"
#include "rates/StandardRateEditor.h"
#include "setup/CommEditor.h"
#include "setup/SetupEditor.h"

namespace vosk {

VoskutilActions MakeVoskutilActions() {
    VoskutilActions actions;
    actions.editStandardRates = runStandardRateEditor;
    actions.editBandRates = runBandRateEditor;
    actions.editSetup = runSetupEditor;
    actions.editComm = runCommEditor;
    // One maker for the whole run, so that its lastPick carries from one
    // run of entry C to the next.
    auto maker = std::make_shared<RateFileMaker>();
    actions.makeRates = [maker](UtilityContext& context) { context.menuNotice = maker->run(context.screen); };
    return actions;
}

}  // namespace vosk
