#pragma once

// The value that a block's effect records have in common; it holds nothing of its own yet.
class QBaseEffectInfo
{
};
