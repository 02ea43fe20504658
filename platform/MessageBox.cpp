/*
 * Passes a box request on to the current back-end and returns its answer.
 */
#include "platform/MessageBox.h"

#include "platform/Backend.h"

namespace platform {

int ShowMessageBox(const std::string& textCp932, const std::string& captionCp932, uint32_t flags) {
    return CurrentBackend().boxes.Show(textCp932, captionCp932, flags);
}

}  // namespace platform
