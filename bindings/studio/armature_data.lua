-- armature_data
return {
}
