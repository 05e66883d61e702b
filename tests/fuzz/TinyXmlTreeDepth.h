#pragma once

// The deepest element of what TinyXML made of a text, errors included: the oracle that the
// nesting guard's count is checked against.
#include <tinyxml.h>

#include <algorithm>
#include <utility>
#include <vector>

inline int tinyXmlTreeDepth(const TiXmlDocument& document)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> pending;
    for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
        pending.emplace_back(node, 1);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->ToElement())
            continue;
        deepest = std::max(deepest, depth);
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}
