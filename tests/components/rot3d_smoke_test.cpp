#include "components/Rot3D.h"

#include <gtest/gtest.h>
