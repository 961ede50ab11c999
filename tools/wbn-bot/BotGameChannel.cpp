/*
 * Hands every packet the game framework sends to the sender the channel was made with, ignoring
 * the cipher flag.
 */
#include "BotGameChannel.h"

#include <utility>

CBotGameChannel::CBotGameChannel(Sender send) : m_send(std::move(send)) {}

CBotGameChannel::~CBotGameChannel() = default;

bool CBotGameChannel::Send(const void* data, int len, bool) {
    // False for a null or empty packet, a missing sender, or a sender that reports failure.
    return data != nullptr && len > 0 && m_send && m_send(data, len);
}
