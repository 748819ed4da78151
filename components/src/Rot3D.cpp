#include "components/Rot3D.h"
