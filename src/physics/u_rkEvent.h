#pragma once
// A contact event with a second marker that the game polls and resets itself.
#include "physics/u_qvxEvents.h"

class TRKEvent : public TQVXMaterialEvent {
public:
    void OnContactEnd() override;

    int SecondMarker = 0; // 255 after every pass with contacts
};
