#include "setup/CommList.h"

#include "setup/CommFields.h"
#include "setup/TableList.h"

namespace vosk {

std::vector<std::string> commListLines(const CommRecord& record) { return TableListLines(CommFieldTable(), record); }

void printCommList(const CommRecord& record, const ListLineSink& sink) {
    PrintTableList(CommFieldTable(), record, sink);
}

}  // namespace vosk
