-- armature
return {
}
