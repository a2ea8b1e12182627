-- The value classes cc.AABB, cc.OBB and cc.Ray: registered by hand after the generated classes,
-- with their properties and functions (manual/geometry.cpp); no generated rows.
return {
}
