#include "app/WyColorScheme.h"

void TColorSchemeWatcher::Take(TColorScheme scheme) {
  if (scheme == FScheme)
    return;
  FScheme = scheme;
  emit Changed();
}
