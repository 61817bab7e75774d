/*
 * Runs the base handler first, then sets SecondMarker if ContactCount is above zero.
 */
#include "physics/u_rkEvent.h"

void TRKEvent::OnContactEnd()
{
    TQVXMaterialEvent::OnContactEnd();
    if (ContactCount > 0)
        SecondMarker = 255;
}
