/*
 * Splits the incoming bytes into newline-ended lines and counts each line whose trimmed text is
 * the activation number. A line that would pass kMaxLine refuses the peer for good.
 */
#include "platform/activationreader.h"

#include "platform/singleinstance.h"

namespace tb::platform {

int ActivationReader::feed(QByteArrayView bytes) {
    int activations = 0;
    while (!refused_ && !bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView part = end < 0 ? bytes : bytes.first(end);
        // Checked before appending, so held() never passes kMaxLine.
        if (line_.size() + part.size() > kMaxLine) {
            refused_ = true;
            line_.clear();
            break;
        }
        line_.append(part);
        if (end < 0)
            break;
        if (line_.trimmed() == QByteArray::number(SingleInstance::kActivationMessage))
            ++activations;
        line_.clear();
        bytes = bytes.sliced(end + 1);
    }
    return activations;
}

}  // namespace tb::platform
