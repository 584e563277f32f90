// Every action of the engine, for code that builds animations.
#pragma once

#include "engine/action/Action.h"
#include "engine/action/Blink.h"
#include "engine/action/Ease.h"
#include "engine/action/Fade.h"
#include "engine/action/Instant.h"
#include "engine/action/Move.h"
#include "engine/action/Repeat.h"
#include "engine/action/Scale.h"
#include "engine/action/Sequence.h"
