-- scene_loader
return {
}
