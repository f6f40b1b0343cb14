#pragma once

namespace platform {

// The wait cursor over every window while a long step runs, the default again
// at its end, before any closing message.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // The default cursor again before the step's end, for the message that reports it.
    void done();

private:
    bool m_active = true;
};

} // namespace platform
