-- readers
return {
}
