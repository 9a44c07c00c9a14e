// The system's insert-disc prompt of the disc burner: the burner's figures as text in the insert-disc form.
#pragma once

#include "fileops/ZubDiscBurner.h"

#include <string>
#include <vector>

namespace zub {

/// The lines the prompt shows for pRequest.
std::vector<std::wstring> InsertDiscLines(const TInsertDiscRequest& pRequest);
/// Shows the insert-disc form modally; false when it was cancelled. Main thread.
bool ShowInsertDiscForm(const TInsertDiscRequest& pRequest);

} // namespace zub
