#pragma once

// A press on a skinned control: 0 idle, 2 pressed with the pointer inside, 1
// pressed with the pointer dragged outside. Moves between 1 and 2 as the pointer
// leaves and comes back; true when the state changed and the control must redraw.
inline bool TrackPress(int &state, bool pointerInside)
{
    if (pointerInside && state == 1) {
        state = 2;
        return true;
    }
    if (!pointerInside && state == 2) {
        state = 1;
        return true;
    }
    return false;
}
