#pragma once

#include <vector>

#include "CmnCounter.h"
#include "CmnDataThread.h"
#include "CmnNoPtrArray.h"
#include "NetCallGate.h"
#include "ZELNet_ServerChannel.h"

class CZELNet_ServerIF;

// Sits between a server interface and its channels: numbers the channels from 1 (numbers are
// never reused while the control lives), routes sends by number and forwards the channels'
// notifications. Owns the channels that are not permanent.
class CZELNet_ChannelCtrl : public CCmnNoPtrArray<CZELNet_ServerChannel> {
public:
    CZELNet_ChannelCtrl();
    ~CZELNet_ChannelCtrl() override;

    void AttachIF(CZELNet_ServerIF* ifc);
    // Forgets ifc if it is the attached interface (called when the interface dies) and returns
    // once no other thread is still reporting to it.
    void DetachIF(CZELNet_ServerIF* ifc);

    // The channel's number; 0 when it could not be stored.
    int AddChannel(CZELNet_ServerChannel* ch);
    CZELNet_ServerChannel* GetChannel(int no);
    // no < 1 sends to every channel (and answers true).
    bool SendData(int no, const void* data, int len, bool cipher);
    // The removed channel, already deleted unless permanent; null when absent.
    CZELNet_ServerChannel* RemoveChannel(int no);
    void RemoveAllChannel();

    virtual void OnConnect(int no);
    virtual void OnDisconnect(int no, int reason);
    virtual void OnDataRecv(int no, const void* data, int len);

protected:
    void OnRemovePtr(int no, CZELNet_ServerChannel* ch) override;

private:
    static void OnDeleterData(void* user, const void* data, int len);
    // Deletes the channels taken out of the table, outside the table's lock: a transport's end
    // may wait for its own delivery thread, which may be waiting for a lock whose holder is
    // sending through this table.
    void DeleteRemoved();

    CNetCallGate<CZELNet_ServerIF> m_if;
    CCmnCounter m_counter{0};
    CCmnDataThread m_deleter;
    std::vector<CZELNet_ServerChannel*> m_removed;  // under the table's lock
};
