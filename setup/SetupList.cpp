#include "setup/SetupList.h"

#include "setup/SetupFields.h"
#include "setup/TableList.h"

namespace vosk {

std::vector<std::string> setupListLines(const SetupRecord& record) { return TableListLines(SetupFieldTable(), record); }

void printSetupList(const SetupRecord& record, const ListLineSink& sink) {
    PrintTableList(SetupFieldTable(), record, sink);
}

}  // namespace vosk
