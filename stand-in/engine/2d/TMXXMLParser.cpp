/*
 * Reads TMX XML text into TMXMapInfo and its tileset, layer and object group records, and decodes
 * layer tile data. initWithTMXFile resolves the file's full path and uses its folder as the base
 * for tileset and image paths, while initWithXML takes that base from the caller. Both end in
 * parse, which clears earlier results and walks the map's children in file order. A layer's <data>
 * goes through read_tiles, which decodes base64 (inflated when compressed), CSV or <tile>
 * elements, then checks the id count against the layer's size before keeping the ids. Any failure
 * is logged and makes parse return false, leaving what was read before it in place.
 */
#include "2d/TMXXMLParser.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

#include "platform/XmlDocument.h"
#include <zlib.h>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace cocos2d {

// ---- tilesets and object groups

// Worked in doubles: margin, spacing and sizes come from map files and scripts, and may be
// anything.
Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
    gid &= kTMXFlippedMask;
    // Ids are counted from the tileset's first id, so its first tile is 0.
    gid -= _firstGid;
    const double spacing = _spacing;
    const double margin = _margin;
    const double stepX = double(_tileSize.width) + spacing;
    const double stepY = double(_tileSize.height) + spacing;
    // The number of columns that fit: the image width minus both margins, plus one spacing (the
    // last column has none after it), divided by tile plus spacing. For example, 32-pixel tiles,
    // spacing 2, margin 1 and a 200-pixel image give (200 - 2 + 2) / 34 = 5.88, so 5 columns.
    const double fit = stepX > 0 ? (double(_imageSize.width) - margin * 2 + spacing) / stepX : 0;
    // At least one column; NaN, negative and huge counts are held to the gid range.
    const uint32_t columns =
        fit >= 1 ? (fit < double(UINT32_MAX) ? static_cast<uint32_t>(fit) : UINT32_MAX) : 1;
    const auto to_float = [](double v) {
        return static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX));
    };
    // Continuing that example, with first id 1, id 7 becomes 6, which is column 1 and row 1,
    // giving x = y = 1 * 34 + 1 = 35. Results beyond the float range are clamped rather than
    // turned into infinity.
    return Rect(to_float(double(gid % columns) * stepX + margin),
                to_float(double(gid / columns) * stepY + margin), _tileSize.width,
                _tileSize.height);
}

Value TMXObjectGroup::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    for (const Value& v : _objects) {
        if (v.getType() != Value::Type::MAP) continue;
        const ValueMap& object = v.asValueMap();
        auto it = object.find("name");
        if (it != object.end() && it->second.asString() == name) return object;
    }
    return ValueMap();
}

// ---- layer data

bool tmx_base64_decode(const std::string& text, std::string* out) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out->clear();
    unsigned int bits = 0;
    int count = 0;
    bool padded = false;
    // Each character adds 6 bits, and a byte is emitted as soon as 8 are held, taking the top 8 of
    // those pending. Four characters (24 bits) therefore give three bytes. Leftover bits shifted
    // past the top of `bits` are dropped by the 0xFF mask.
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        const auto pos = alphabet.find(c);
        // Once an '=' has been seen, any further alphabet character fails the decode. Padding only
        // ends the data, and the bits of an incomplete last byte are discarded.
        if (pos == std::string::npos || padded) return false;
        bits = (bits << 6) | static_cast<unsigned int>(pos);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out->push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return true;
}

bool tmx_inflate(const std::string& compressed, std::string* out, size_t limit) {
    out->clear();
    z_stream stream{};
    // 15 + 32: take either a zlib or a gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    char buffer[16384];
    int status = Z_OK;
    // Output is inflated 16 KiB at a time and appended. Only Z_STREAM_END counts as success, so an
    // error status, or the size limit being passed, ends the loop with false.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out->append(buffer, sizeof buffer - stream.avail_out);
        if (out->size() > limit) {
            status = Z_BUF_ERROR;  // more than the layer can hold: refused before it grows further
            break;
        }
        // The stream is not finished, yet there is no input left and the last call did not fill
        // the buffer, so no call can make progress. The data is treated as cut short instead of
        // looping forever.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            status = Z_BUF_ERROR;  // truncated
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

namespace {

float attr_float(const tinyxml2::XMLElement* e, const char* name, float fallback = 0) {
    return e->FloatAttribute(name, fallback);
}

std::string attr_text(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

// A decimal integer held to the int range.
int int_of(const char* text) {
    // Text that is empty or not a number reads as 0, and out-of-range values are clamped rather
    // than wrapped.
    const long long n = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// The <properties> child of an element into a map. Every value is kept as its text, whatever
// type the file declares ("3", "1.5", "true"), as scripts compare them.
void read_properties(const tinyxml2::XMLElement* owner, ValueMap* out) {
    const tinyxml2::XMLElement* props = owner->FirstChildElement("properties");
    if (!props) return;
    for (auto* p = props->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        const char* value = p->Attribute("value");
        (*out)[attr_text(p, "name")] = Value(value ? value : (p->GetText() ? p->GetText() : ""));
    }
}

// A path named inside a map file, relative to the map's folder.
std::string beside(const std::string& resources, const std::string& name) {
    // Absolute paths, empty names and a map with no base folder are returned as given.
    if (name.empty() || name[0] == '/' || resources.empty()) return name;
    return resources + "/" + name;
}

bool read_tiles(const tinyxml2::XMLElement* data, TMXLayerInfo* layer) {
    const Size& size = layer->_layerSize;
    // Written as a negated conjunction so that NaN sizes also fail. The 1e8 cap on each side and
    // on the area bounds the id vector and the inflate limit computed from it.
    if (!(size.width >= 0 && size.height >= 0 && size.width <= 1.0e8f && size.height <= 1.0e8f &&
          size.width * size.height <= 1.0e8f)) {
        log("TMX: layer '%s' size out of range", layer->_name.c_str());
        return false;
    }
    const size_t count = static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
    const std::string encoding = attr_text(data, "encoding");
    const std::string compression = attr_text(data, "compression");
    const char* body = data->GetText();
    // The tiles the data holds are counted before the layer's ids are made: a declared size the
    // data does not fill takes no memory.
    const auto holds = [&](size_t found) {
        if (found == count) return true;
        log("TMX: layer '%s' holds %zu tiles, expected %zu", layer->_name.c_str(), found, count);
        return false;
    };
    std::vector<uint32_t> tiles;
    if (encoding == "base64") {
        std::string bytes;
        if (!tmx_base64_decode(body ? body : "", &bytes)) {
            log("TMX: layer '%s' has bad base64 data", layer->_name.c_str());
            return false;
        }
        if (compression == "zlib" || compression == "gzip") {
            std::string inflated;
            // Each id is 4 bytes, so inflation stops once it passes count * 4 bytes. A stream that
            // would expand far beyond the layer is cut off early instead of being held in memory.
            if (!tmx_inflate(bytes, &inflated, count * 4)) {
                log("TMX: layer '%s' has bad %s data", layer->_name.c_str(), compression.c_str());
                return false;
            }
            bytes.swap(inflated);
        } else if (!compression.empty()) {
            log("TMX: layer '%s' uses the unsupported compression '%s'", layer->_name.c_str(),
                compression.c_str());
            return false;
        }
        // Trailing bytes that do not make a whole id are not counted and are not read by the loop
        // below.
        if (!holds(bytes.size() / 4)) return false;
        tiles.reserve(count);
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i);
            // Ids are stored little-endian, lowest byte first, flip flags included in the top
            // byte.
            tiles.push_back(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                            uint32_t(b[3]) << 24);
        }
    } else if (encoding == "csv") {
        // One cell per comma, and the text after the last comma unless it is blank: a comma
        // after every id, the last one too, ends the list as well as none does.
        const std::string text = body ? body : "";
        const size_t commas = static_cast<size_t>(std::count(text.begin(), text.end(), ','));
        const size_t last = text.rfind(',');
        const size_t tail = last == std::string::npos ? 0 : last + 1;
        const bool blankTail = text.find_first_not_of(" \t\r\n", tail) == std::string::npos;
        // For example, "1,2,3," has 3 commas and a blank tail, giving 3 cells; "1,2,3" has 2
        // commas and the tail "3", also giving 3. A cell that is not a number reads as 0.
        const size_t cells = commas + (blankTail ? 0 : 1);
        if (!holds(cells)) return false;
        tiles.reserve(count);
        std::stringstream in(text);
        std::string cell;
        while (tiles.size() < cells && std::getline(in, cell, ','))
            tiles.push_back(static_cast<uint32_t>(std::strtoul(cell.c_str(), nullptr, 10)));
    } else {
        size_t found = 0;
        for (auto* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile"))
            ++found;
        if (!holds(found)) return false;
        tiles.reserve(count);
        for (auto* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile"))
            tiles.push_back(t->UnsignedAttribute("gid"));
    }
    // Re-checked after reading, since each branch only counted what it expected to find.
    if (!holds(tiles.size())) return false;
    layer->_tiles = std::move(tiles);
    return true;
}

}  // namespace

// ---- the map

void TMXMapInfo::clear() {
    _orientation = TMXOrientationOrtho;
    _mapSize = Size();
    _tileSize = Size();
    _layers.clear();
    _tilesets.clear();
    _objectGroups.clear();
    _properties.clear();
    _tileProperties.clear();
}

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
    auto* info = new (std::nothrow) TMXMapInfo();
    if (info && info->initWithTMXFile(tmxFile)) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxText, const std::string& resourcePath) {
    auto* info = new (std::nothrow) TMXMapInfo();
    if (info && info->initWithXML(tmxText, resourcePath)) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
    _TMXFileName = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    if (_TMXFileName.empty()) {
        log("TMX: cannot read '%s'", tmxFile.c_str());
        return false;
    }
    const auto slash = _TMXFileName.find_last_of('/');
    _resources = slash == std::string::npos ? "" : _TMXFileName.substr(0, slash);
    return parseXMLFile(_TMXFileName);
}

bool TMXMapInfo::initWithXML(const std::string& tmxText, const std::string& resourcePath) {
    _resources = resourcePath;
    return parseXMLString(tmxText);
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFile) {
    const std::string text = FileUtils::getInstance()->getStringFromFile(xmlFile);
    if (text.empty()) {
        log("TMX: cannot read '%s'", xmlFile.c_str());
        return false;
    }
    return parse(text);
}

bool TMXMapInfo::parseXMLString(const std::string& xmlText) { return parse(xmlText); }

bool TMXMapInfo::parse(const std::string& text) {
    // Clearing first keeps a second parse from adding to the results of an earlier one.
    clear();
    XmlDocument doc;
    if (!doc || doc->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        log("TMX: not well-formed XML: %s", doc.error());
        return false;
    }
    const tinyxml2::XMLElement* map = doc->FirstChildElement("map");
    if (!map) {
        log("TMX: no <map> element");
        return false;
    }
    const std::string orientation = attr_text(map, "orientation");
    if (orientation == "isometric")
        _orientation = TMXOrientationIso;
    else if (orientation == "hexagonal")
        _orientation = TMXOrientationHex;
    else if (orientation == "staggered")
        _orientation = TMXOrientationStaggered;
    else if (orientation == "orthogonal" || orientation.empty())
        _orientation = TMXOrientationOrtho;
    else {
        log("TMX: unsupported orientation '%s'", orientation.c_str());
        return false;
    }
    _mapSize = Size(attr_float(map, "width"), attr_float(map, "height"));
    _tileSize = Size(attr_float(map, "tilewidth"), attr_float(map, "tileheight"));
    // Negative and NaN sizes fail here. The area cap limits the map size that layers fall back to.
    if (!(_mapSize.width >= 0 && _mapSize.height >= 0 &&
          _mapSize.width * _mapSize.height <= 1.0e8f)) {
        log("TMX: map size out of range");
        return false;
    }
    read_properties(map, &_properties);

    for (auto* e = map->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string kind = e->Name();
        if (kind == "tileset") {
            // Declared inside the loop so that, when the tileset comes from its own file, the
            // document `ts` points into stays alive for this whole iteration.
            XmlDocument external;
            const tinyxml2::XMLElement* ts = e;
            // The first id always comes from the map's own element, even when the rest of the
            // tileset is read from an external file.
            const uint32_t firstGid = e->UnsignedAttribute("firstgid", 1);
            if (const char* source = e->Attribute("source")) {
                const std::string tsx =
                    FileUtils::getInstance()->getStringFromFile(beside(_resources, source));
                if (tsx.empty() || !external ||
                    external->Parse(tsx.data(), tsx.size()) != tinyxml2::XML_SUCCESS ||
                    !(ts = external->FirstChildElement("tileset"))) {
                    log("TMX: cannot read the tileset '%s'", source);
                    return false;
                }
            }
            auto* info = new (std::nothrow) TMXTilesetInfo();
            if (!info) return false;
            info->_name = attr_text(ts, "name");
            info->_firstGid = firstGid;
            // A tileset without its own tile size uses the map's.
            info->_tileSize = Size(attr_float(ts, "tilewidth", _tileSize.width),
                                   attr_float(ts, "tileheight", _tileSize.height));
            info->_spacing = ts->IntAttribute("spacing");
            info->_margin = ts->IntAttribute("margin");
            if (auto* image = ts->FirstChildElement("image")) {
                info->_sourceImage = beside(_resources, attr_text(image, "source"));
                info->_imageSize = Size(attr_float(image, "width"), attr_float(image, "height"));
            }
            // Every tile the tileset describes has its properties, none or some.
            for (auto* t = ts->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
                ValueMap props;
                read_properties(t, &props);
                // Keyed by the map-wide id, which is the tileset's first id plus the tile's local
                // id: local id 3 in a tileset with first id 65 is stored as 68.
                _tileProperties[static_cast<int>(firstGid + t->UnsignedAttribute("id"))] =
                    Value(props);
            }
            _tilesets.pushBack(info);
            // The vector retains the record, and this release drops the creation reference,
            // leaving the vector as the only owner. Layers and groups below follow the same
            // pattern.
            info->release();
        } else if (kind == "layer") {
            auto* layer = new (std::nothrow) TMXLayerInfo();
            if (!layer) return false;
            // The layer is stored before its data is read, so returning early on bad data leaves
            // it owned by _layers rather than leaked.
            _layers.pushBack(layer);
            layer->release();
            layer->_name = attr_text(e, "name");
            layer->_layerSize = Size(attr_float(e, "width", _mapSize.width),
                                     attr_float(e, "height", _mapSize.height));
            layer->_visible = e->IntAttribute("visible", 1) != 0;
            const float opacity = attr_float(e, "opacity", 1);
            layer->_opacity =
                static_cast<unsigned char>(opacity > 0 ? 255 * std::min(opacity, 1.0f) : 0);
            layer->_offset = Vec2(attr_float(e, "offsetx"), attr_float(e, "offsety"));
            read_properties(e, &layer->_properties);
            const tinyxml2::XMLElement* data = e->FirstChildElement("data");
            if (!data || !read_tiles(data, layer)) {
                if (!data) log("TMX: layer '%s' has no data", layer->_name.c_str());
                return false;
            }
        } else if (kind == "objectgroup") {
            auto* group = new (std::nothrow) TMXObjectGroup();
            if (!group) return false;
            _objectGroups.pushBack(group);
            group->release();
            group->setGroupName(attr_text(e, "name"));
            group->setPositionOffset(Vec2(attr_float(e, "offsetx"), attr_float(e, "offsety")));
            read_properties(e, &group->getProperties());
            // The map's full height in points, used to turn the file's downward y into an upward
            // one.
            const float mapHeight = _mapSize.height * _tileSize.height;
            for (auto* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
                ValueMap object;
                // Names, types and ids as their text, when the object has them (a script finds no
                // key for one it lacks); the place and size in whole points.
                for (const char* key : {"name", "type", "id", "gid"})
                    if (const char* text = o->Attribute(key)) object[key] = Value(text);
                const auto whole = [&](const char* key) {
                    return static_cast<float>(int_of(attr_text(o, key).c_str()));
                };
                // Coordinates are read as whole numbers, so "12.7" becomes 12.
                const float height = whole("height");
                // Objects are placed from the map's bottom edge, as nodes are.
                object["x"] = Value(whole("x"));
                // With a map 10 tiles of 32 high (320) and an object at y 40 that is 16 tall, the
                // stored y is 320 - 40 - 16 = 264, its lower edge measured from the map's bottom.
                object["y"] = Value(mapHeight - whole("y") - height);
                object["width"] = Value(whole("width"));
                object["height"] = Value(height);
                for (const char* shape : {"polygon", "polyline"}) {
                    const tinyxml2::XMLElement* poly = o->FirstChildElement(shape);
                    if (!poly) continue;
                    ValueVector points;
                    std::stringstream in(attr_text(poly, "points"));
                    std::string pair;
                    // Points are whitespace-separated "x,y" pairs. A pair with no comma gets y 0,
                    // and the points are kept as given in the file, not flipped like the object's
                    // y.
                    while (in >> pair) {
                        ValueMap point;
                        const auto comma = pair.find(',');
                        point["x"] = Value(int_of(pair.substr(0, comma).c_str()));
                        point["y"] = Value(
                            comma == std::string::npos ? 0 : int_of(pair.c_str() + comma + 1));
                        points.push_back(Value(point));
                    }
                    object[std::strcmp(shape, "polygon") == 0 ? "points" : "polylinePoints"] =
                        Value(points);
                }
                // Read last, so a custom property that shares a name with a key set above, such as
                // "x", replaces that value.
                read_properties(o, &object);
                group->getObjects().push_back(Value(object));
            }
        }
    }
    return true;
}

}  // namespace cocos2d
