// A stand-in for the 3D mouse's library, loaded by the driver tests: a queue of events and a
// settable answer of the open call.
#include <unistd.h>

#include <deque>

namespace {
struct TEvent {
    int Type;
    int V[7];
};
std::deque<TEvent> GEvents;
int GOpenResult = 0;
int GOpenCount = 0;
int GCloseCount = 0;
// A byte per queued event, so that a socket notifier sees them coming.
int GPipe[2] = {-1, -1};
void Signal() {
    if (GPipe[1] >= 0) {
        const char c = 1;
        (void)!write(GPipe[1], &c, 1);
    }
}
} // namespace

extern "C" {

int spnav_open() {
    ++GOpenCount;
    if (GOpenResult >= 0 && GPipe[0] < 0) {
        (void)!pipe(GPipe);
    }
    return GOpenResult;
}
int spnav_close() {
    ++GCloseCount;
    return 0;
}
int spnav_fd() {
    return GOpenResult < 0 ? -1 : GPipe[0];
}
// The library's record: type, then x y z rx ry rz (motion) or press bnum (button).
int spnav_poll_event(int* Event) {
    if (GEvents.empty()) {
        return 0;
    }
    const TEvent e = GEvents.front();
    GEvents.pop_front();
    char c;
    if (GPipe[0] >= 0) {
        (void)!read(GPipe[0], &c, 1);
    }
    Event[0] = e.Type;
    for (int i = 0; i < 7; ++i) {
        Event[1 + i] = e.V[i];
    }
    return e.Type;
}

void fake_spnav_reset(int OpenResult) {
    while (!GEvents.empty()) {
        int ev[8];
        spnav_poll_event(ev);
    }
    GOpenResult = OpenResult;
    GOpenCount = GCloseCount = 0;
}
void fake_spnav_push_motion(int X, int Y, int Z, int RX, int RY, int RZ) {
    GEvents.push_back({1, {X, Y, Z, RX, RY, RZ, 0}});
    Signal();
}
void fake_spnav_push_button(int Press, int BNum) {
    GEvents.push_back({2, {Press, BNum}});
    Signal();
}
void fake_spnav_push_other() {
    GEvents.push_back({3, {}});
    Signal();
}
int fake_spnav_open_count() {
    return GOpenCount;
}
int fake_spnav_close_count() {
    return GCloseCount;
}
}
