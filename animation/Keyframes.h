#pragma once
// Every keyframe kind and command of the animator, for callers that build keyframe trees.
#include "animation/Animate.h"
#include "animation/keyframes/Animation2DKeyFrames.h"
#include "animation/keyframes/CameraAudioKeyFrames.h"
#include "animation/keyframes/Commands.h"
#include "animation/keyframes/EaseFloatKeyFrame.h"
#include "animation/keyframes/MaterialKeyFrames.h"
#include "animation/keyframes/PlacementKeyFrames.h"
#include "animation/keyframes/SchedulingKeyFrames.h"
