#pragma once
// What the running copy reads from a later start: lines holding the activation number.
// A peer is anyone who can reach the socket, so the reader holds at most one short line.

#include <QByteArray>
#include <QByteArrayView>

namespace tb::platform {

class ActivationReader {
public:
    // The longest line a start of ours sends, with room to spare.
    static constexpr qsizetype kMaxLine = 64;

    // Takes the bytes as they arrive; returns how many activation messages they completed.
    // Nothing is read once refused().
    int feed(QByteArrayView bytes);

    // True once the peer sent a line no start of ours sends that long: it is dropped.
    bool refused() const { return refused_; }

    // Bytes of an unfinished line held now; never more than kMaxLine.
    qsizetype held() const { return line_.size(); }

private:
    QByteArray line_;
    bool refused_ = false;
};

}  // namespace tb::platform
